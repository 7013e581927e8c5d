#!/usr/bin/env bash
# run_cases.sh TEST_PROGRAM [BRACKET_PROGRAM]: runs the table of process-level cases (cases.sh) in
# the C locale and in C.UTF-8, as test and again as [ with a closing "]". Each case gives argv, the
# exit status and the exact standard error; standard output must stay empty. Then the cases of [
# alone. Set WK_EMULATOR to run a target program.
set -u
test_program=$1 bracket_program=${2:-}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

failed=0
passed=0
skipped=0

# Runs the program with argv[0] set to $argv0 and the operands followed by $closing (the "]" of
# the bracket form), into $work/out and $work/err; sets status.
run_program() {
  if [ -n "${WK_EMULATOR:-}" ]; then
    $wrapper $WK_EMULATOR -0 "$argv0" "$program" "$@" "${closing[@]}" >"$work/out" 2>"$work/err" <"$stdin_file"
  else
    $wrapper bash -c 'exec -a "$0" "$@"' "$argv0" "$program" "$@" "${closing[@]}" >"$work/out" 2>"$work/err" <"$stdin_file"
  fi
  status=$?
}

# The diagnostic in the current locale: «x» stands for x between the locale's quotation marks.
with_marks() {
  local text=${1//«/$open_mark}
  printf '%s' "${text//»/$close_mark}"
}

show_argv() {
  local argument shown=""
  for argument in "$@"; do shown+="[${argument}] "; done
  printf '%s' "$shown"
}

# expect STATUS MESSAGE OPERAND...: MESSAGE is what follows "PROGRAM: " on the one line of
# standard error, or empty when nothing may be written there.
expect() {
  local want_status=$1 message=$2
  shift 2
  if [ -n "$message" ]; then
    printf '%s: %s\n' "$argv0" "$(with_marks "$message")" >"$work/want_err"
  else
    : >"$work/want_err"
  fi
  run_program "$@"
  if [ "$status" = "$want_status" ] && cmp -s "$work/err" "$work/want_err" && [ ! -s "$work/out" ]; then
    passed=$((passed + 1))
    return
  fi
  failed=$((failed + 1))
  printf 'FAIL (%s, argv0 %s): %s\n' "$LC_ALL" "$argv0" "$(show_argv "$@")"
  printf '  status %s, wanted %s\n' "$status" "$want_status"
  if ! cmp -s "$work/err" "$work/want_err"; then
    printf '  stderr:\n'; sed 's/^/    /' "$work/err"
    printf '  wanted:\n'; sed 's/^/    /' "$work/want_err"
  fi
  if [ -s "$work/out" ]; then printf '  stdout not empty:\n'; sed 's/^/    /' "$work/out"; fi
}

skip() {
  skipped=$((skipped + 1))
  printf 'SKIP (%s): %s\n' "$LC_ALL" "$*"
}

fixtures=$work/fixtures
mkdir "$fixtures"
source "$here/fixtures.sh"
make_fixtures "$fixtures"

set_locale() {
  export LC_ALL=$1
  if [ "$1" = C ]; then
    open_mark="'" close_mark="'"
  else
    # As UTF-8 bytes: bash turns \u escapes into characters by the locale that it started in.
    open_mark=$'\xe2\x80\x98' close_mark=$'\xe2\x80\x99'
  fi
}
wrapper=
stdin_file=/dev/null

# The same table for both forms: "[ OPERANDS ]" must do exactly what "test OPERANDS" does.
forms=(test)
[ -n "$bracket_program" ] && forms+=('[')
for form in "${forms[@]}"; do
  if [ "$form" = test ]; then
    program=$test_program closing=()
  else
    program=$bracket_program closing=(']')
  fi
  for locale in C C.UTF-8; do
    set_locale "$locale"
    argv0=$form
    source "$here/cases.sh"
  done
done

if [ -n "$bracket_program" ]; then
  bracket_copy=$work/test
  cp "$bracket_program" "$bracket_copy"
  program=$bracket_program closing=() argv0='['
  for locale in C C.UTF-8; do
    set_locale "$locale"
    source "$here/bracket_cases.sh"
  done
  # Built as test, the name [ changes nothing: "--help" is a string, a closing "]" an operand.
  program=$test_program argv0='['
  expect 0 '' --help
  expect 0 '' --version
  expect 2 'missing argument after «]»' x ']'
else
  skip 'the cases of [: no [ program given'
fi

printf '%d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
[ "$failed" -eq 0 ]
