# The driver library of the evaluator's script tests: running target programs (under
# WK_EMULATOR where the tree declares one), verdicts, and the process-level case tables
# (cases.sh, bracket_cases.sh), which the scripts run with their own check of each case.
source "$(dirname "${BASH_SOURCE[0]}")/../tree.sh"

passed=0
failed=0
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
# An empty file to compare a silent stream with, and a place for the expected output.
empty=$work/empty
: >"$empty"
want=$work/want

# The tree's spawner (tests/spawn), where it has one: the drivers' programs then start without a
# fork of the shell, the dearest part of a run on an emulated system. Named and not loadable is a
# failure.
if [ -n "${WK_SPAWN-}" ] && ! enable -f "$WK_SPAWN" spawn; then
  printf 'FAIL: the spawner %s does not load\n' "$WK_SPAWN"
  exit 1
fi

# run ARGV0 PROGRAM ARG...: runs PROGRAM with argv[0] set to ARGV0; standard streams as given
# by the caller's redirections. A table's wrapper (setpriv), where set, runs it.
run() {
  local argv0=$1 program=$2
  shift 2
  if [ -n "$WK_EMULATOR" ]; then
    ${wrapper:-} $WK_EMULATOR -0 "$argv0" "$program" "$@"
  elif [ -n "${wrapper:-}" ]; then
    $wrapper bash -c 'exec -a "$0" "$@"' "$argv0" "$program" "$@"
  elif [ -n "${WK_SPAWN-}" ]; then
    spawn "$argv0" "$program" "$@"
  else
    (exec -a "$argv0" "$program" "$@")
  fi
}

pass() { passed=$((passed + 1)); }

# The drivers judge thousands of runs, and on an emulated system every process costs tens of
# milliseconds: the verdicts read and compare files in the shell itself, starting none.
# slurp VAR FILE: FILE's bytes in VAR; false where FILE cannot be read or holds a NUL byte (no
# variable can), so that such a file never compares equal.
slurp() {
  [ -r "$2" ] || return 1
  # read stops with success only at the delimiter, a NUL byte; at the end of the file it fails.
  ! IFS= read -r -d '' "$1" <"$2"
}
# same_bytes FILE FILE: the two files hold the same bytes.
same_bytes() {
  local first second
  slurp first "$1" && slurp second "$2" && [ "$first" = "$second" ]
}
# fail WHAT...: one failed case, told.
fail() {
  failed=$((failed + 1))
  printf 'FAIL %s\n' "$*"
}

# check NAME WANTED_STATUS STATUS WANTED_ERR_FILE ERR_FILE [OUT_FILE]: one verdict.
check() {
  local name=$1 want_status=$2 status=$3 want_err=$4 err=$5 out=${6:-/dev/null}
  if [ "$status" = "$want_status" ] && same_bytes "$want_err" "$err" && [ ! -s "$out" ]; then
    pass
    return
  fi
  fail "$name: status $status, wanted $want_status"
  if ! same_bytes "$want_err" "$err"; then
    printf '  stderr:\n'; head -c 2000 "$err" | sed 's/^/    /'
    printf '  wanted:\n'; head -c 2000 "$want_err" | sed 's/^/    /'
  fi
  if [ -s "$out" ]; then printf '  stdout not empty\n'; fi
}

finish() {
  verdict "$passed" "$failed"
}

# --- The case tables. A table row is "expect STATUS MESSAGE OPERAND...": MESSAGE follows
# "ARGV0: " on the one line of standard error (empty: nothing may be written there), «x» stands for
# x between the locale's quotation marks. The script sets table_check to the function that
# judges a row, called with the row's words.
#
# The state a table runs in: the program, its form (test, or [ with the closing "]" added after
# the operands), argv[0], the wrapper that runs it (setpriv for the access cases) and its
# standard input; the fixtures (make_fixtures) in $fixtures.
form=test argv0=test closing=() wrapper= stdin_file=/dev/null
table_check=

# table_form FORM PROGRAM: the table runs PROGRAM as FORM (test or [).
table_form() {
  form=$1 program=$2 argv0=$1 wrapper= stdin_file=/dev/null
  if [ "$form" = test ]; then closing=(); else closing=(']'); fi
}

# run_row NAME ARG...: one run of $program with the table's state, the closing "]" appended, into
# $work/NAME.{out,err,status}; standard output goes to $stdout_file instead when that is set.
run_row() {
  local name=$1
  shift
  run "$argv0" "$program" "$@" "${closing[@]}" >"${stdout_file:-$work/$name.out}" 2>"$work/$name.err" <"$stdin_file"
  echo $? >"$work/$name.status"
  [ -z "${stdout_file:-}" ] || : >"$work/$name.out"
}

expect() {
  "$table_check" "$@"
}

# run_table FILE: runs the rows of FILE; table_rows tells how many rows it judged in all.
table_rows=0
run_table() {
  local before=$((passed + failed))
  source "$1"
  table_rows=$((table_rows + passed + failed - before))
}

# set_locale LOCALE: the table's locale (C or C.UTF-8), exported, and its quotation marks.
set_locale() {
  export LC_ALL=$1
  if [ "$1" = C ]; then
    open_mark="'" close_mark="'"
  else
    # As UTF-8 bytes: bash turns \u escapes into characters by the locale that it started in.
    open_mark=$'\xe2\x80\x98' close_mark=$'\xe2\x80\x99'
  fi
}

# with_marks VAR MESSAGE: the diagnostic in the current locale, in VAR: «x» stands for x between
# the locale's quotation marks.
with_marks() {
  local text=${2//«/$open_mark}
  printf -v "$1" '%s' "${text//»/$close_mark}"
}

# show_argv VAR ARG...: the operands, each in brackets, in VAR, for a failure report.
show_argv() {
  local argument listed=""
  for argument in "${@:2}"; do listed+="[${argument}] "; done
  printf -v "$1" '%s' "$listed"
}
