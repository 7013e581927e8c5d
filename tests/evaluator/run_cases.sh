#!/usr/bin/env bash
# run_cases.sh TEST_PROGRAM BRACKET_PROGRAM: runs the table of process-level cases (cases.sh) in
# the C locale and in C.UTF-8, as test and again as [ with a closing "]". Each case gives argv, the
# exit status and the exact standard error; standard output must stay empty. Then the cases of [
# alone (bracket_cases.sh).
set -u
test_program=$1 bracket_program=$2
here=$(dirname "$0")
source "$here/lib.sh"

# A row's verdict: the status it gives, and exactly its message, if any, on standard error.
check_expected() {
  local want_status=$1 message=$2 marked status shown
  shift 2
  if [ -n "$message" ]; then
    with_marks marked "$message"
    printf '%s: %s\n' "$argv0" "$marked" >"$want"
  else
    : >"$want"
  fi
  run_row case "$@"
  read -r status <"$work/case.status"
  if [ "$status" = "$want_status" ] && same_bytes "$work/case.err" "$want" && [ ! -s "$work/case.out" ]; then
    pass
    return
  fi
  show_argv shown "$@"
  fail "($LC_ALL, argv0 $argv0): $shown"
  printf '  status %s, wanted %s\n' "$status" "$want_status"
  if ! same_bytes "$work/case.err" "$want"; then
    printf '  stderr:\n'; sed 's/^/    /' "$work/case.err"
    printf '  wanted:\n'; sed 's/^/    /' "$want"
  fi
  if [ -s "$work/case.out" ]; then printf '  stdout not empty:\n'; sed 's/^/    /' "$work/case.out"; fi
}
table_check=check_expected

fixtures=$work/fixtures
mkdir "$fixtures"
source "$here/fixtures.sh"
make_fixtures "$fixtures"

# The same table for both forms: "[ OPERANDS ]" must do exactly what "test OPERANDS" does.
for form in test '['; do
  for locale in C C.UTF-8; do
    set_locale "$locale"
    if [ "$form" = test ]; then table_form test "$test_program"; else table_form '[' "$bracket_program"; fi
    run_table "$here/cases.sh"
  done
done

# The cases of [ alone, and of [ copied under another name.
bracket_copy=$work/test
cp "$bracket_program" "$bracket_copy"
for locale in C C.UTF-8; do
  set_locale "$locale"
  table_form '[' "$bracket_program"
  closing=()
  run_table "$here/bracket_cases.sh"
done
# Built as test, the name [ changes nothing: "--help" is a string, a closing "]" an operand.
table_form test "$test_program"
argv0='['
expect 0 '' --help
expect 0 '' --version
expect 2 'missing argument after «]»' x ']'

finish
