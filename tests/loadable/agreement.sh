#!/usr/bin/env bash
# agreement.sh LOADABLE TEST_PROGRAM BRACKET_PROGRAM BASH...: the evaluator's case table
# (cases.sh) run both ways, as test and as [, in C and C.UTF-8: each row through the programs, and
# through the loadable builtins in one shell (BASH..., the target's bash and how to run it), all
# the rows of a form in one script, the locale switched between them by assigning LC_ALL. Row by
# row the builtin must give the program's status and, after the shell's own "SCRIPT: line N: "
# prefix, the program's diagnostic byte for byte (the program run as argv[0] test or [: the
# builtin names itself so), with nothing on standard output; and both must be what the row says.
set -u
loadable=$1 test_program=$2 bracket_program=$3
shift 3
shell=("$@")
here=$(dirname "$0")/../evaluator
source "$here/lib.sh"

fixtures=$work/fixtures
mkdir "$fixtures"
source "$here/fixtures.sh"
make_fixtures "$fixtures"

# Rows are collected: the program runs at once, the builtin's line joins the form's script. What
# each row wants and what it is stay in the shell's arrays: no process but the program's per row.
rows=0
script=$work/rows.sh
wanted_status=() row_what=() script_errs=()
collect_row() {
  local want_status=$1 message=$2 marked shown
  shift 2
  rows=$((rows + 1))
  local row=$work/row$rows
  if [ -n "$message" ]; then
    with_marks marked "$message"
    printf '%s: %s\n' "$form" "$marked" >"$row.want"
  else
    : >"$row.want"
  fi
  wanted_status[rows]=$want_status
  show_argv shown "$@"
  row_what[rows]="$shown ($LC_ALL)"
  local saved_argv0=$argv0
  argv0=$form
  run_row "row$rows.program" "$@"
  argv0=$saved_argv0
  if [ -n "${wrapper:-}" ]; then
    # Another user: a shell of its own under the wrapper.
    $wrapper "${shell[@]}" -c 'enable -f "$1" test [ || exit 99; shift; "$@"' - "$loadable" "$form" "$@" "${closing[@]}" \
      >"$row.out" 2>"$row.raw_err" <"$stdin_file"
    echo $? >"$row.status"
    sed 's/^[^:]*: line [0-9]*: //; s/^-c: line [0-9]*: //' "$row.raw_err" >"$row.err"
    return
  fi
  printf '%q ' "$form" "$@" "${closing[@]}" >>"$script"
  printf '>%q 2>%q <%q; echo $? >%q\n' "$row.out" "$row.err" "$stdin_file" "$row.status" >>"$script"
  script_errs+=("$row.err")
}
table_check=collect_row

for form in test '['; do
  : >"$script"
  printf 'enable -f %q test [ || exit 99\n' "$loadable" >>"$script"
  for locale in C C.UTF-8; do
    set_locale "$locale"
    printf 'LC_ALL=%q\n' "$locale" >>"$script"
    if [ "$form" = test ]; then table_form test "$test_program"; else table_form '[' "$bracket_program"; fi
    run_table "$here/cases.sh"
  done
  "${shell[@]}" "$script" </dev/null >"$work/script.out" 2>"$work/script.err"
  status=$?
  if [ "$status" != 0 ] || [ -s "$work/script.out" ] || [ -s "$work/script.err" ]; then
    fail "the $form script of the rows ended with status $status"
    head -c 2000 "$work/script.err"
  fi
done

# The shell's "SCRIPT: line N: " prefix off the script's rows, all in one run of sed.
[ ${#script_errs[@]} -eq 0 ] || sed -i "s|^$script: line [0-9]*: ||" "${script_errs[@]}"
for ((i = 1; i <= rows; i++)); do
  row=$work/row$i
  want_status=${wanted_status[i]}
  read -r program_status <"$work/row$i.program.status"
  builtin_status=none
  [ ! -r "$row.status" ] || read -r builtin_status <"$row.status"
  if [ "$builtin_status" = "$program_status" ] && [ "$program_status" = "$want_status" ] \
    && same_bytes "$row.err" "$work/row$i.program.err" && same_bytes "$row.err" "$row.want" \
    && [ ! -s "$row.out" ] && [ ! -s "$work/row$i.program.out" ]; then
    pass
    continue
  fi
  fail "${row_what[i]}: builtin $builtin_status, program $program_status, wanted $want_status"
  for pair in "builtin:$row.err" "program:$work/row$i.program.err" "wanted:$row.want"; do
    printf '  %s:\n' "${pair%%:*}"; sed 's/^/    /' "${pair#*:}"
  done
done
[ "$rows" -gt 300 ] || fail "only $rows rows from the case table"

# [ --help and [ --version: the program's texts, to the byte, and status 0.
for locale in C C.UTF-8; do
  for request in --help --version; do
    LC_ALL=$locale run '[' "$bracket_program" "$request" >"$work/program.out" 2>"$work/program.err"
    program_status=$?
    LC_ALL=$locale "${shell[@]}" -c 'enable -f "$1" test [ || exit 99; [ "$2"' - "$loadable" "$request" \
      >"$work/builtin.out" 2>"$work/builtin.err"
    builtin_status=$?
    if [ "$program_status$builtin_status" = 00 ] && cmp -s "$work/program.out" "$work/builtin.out" \
      && [ -s "$work/builtin.out" ] && [ ! -s "$work/program.err" ] && [ ! -s "$work/builtin.err" ]; then
      pass
    else
      fail "[ $request ($locale): builtin $builtin_status, program $program_status"
      diff "$work/program.out" "$work/builtin.out" | head -20
      cat "$work/builtin.err"
    fi
  done
done
finish
