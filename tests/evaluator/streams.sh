#!/usr/bin/env bash
# streams.sh TEST PRINT_USAGE_PROGRAM HELP_TEXT BRACKET VERSION_TEXT: closing the standard streams
# for real, and the help text. HELP_TEXT is the expected full help, VERSION_TEXT the expected
# version text of [ (BRACKET).
set -u
test_program=$1
usage_program=$2
help_text=$3
bracket_program=$4
version_text=$5
source "$(dirname "$0")/lib.sh"
export LC_ALL=C

# A failed write of standard output: "write error" with the error text, status 2.
printf 'test: write error: No space left on device\n' >"$want"
run test "$usage_program" 0 >/dev/full 2>"$work/err"
check 'help to /dev/full' 2 $? "$want" "$work/err"

printf 'test: write error: Bad file descriptor\n' >"$want"
run test "$usage_program" 0 >&- 2>"$work/err"
check 'help to a closed standard output' 2 $? "$want" "$work/err"

# Standard output closed, nothing written to it: no error, the evaluator's status.
run test "$test_program" a = a >&- 2>"$work/err"
check 'true with standard output closed' 0 $? "$empty" "$work/err"
run test "$test_program" a = b >&- 2>"$work/err"
check 'false with standard output closed' 1 $? "$empty" "$work/err"
run test "$test_program" >&- 2>"$work/err"
check 'no operands with standard output closed' 1 $? "$empty" "$work/err"

# A diagnostic that cannot be written: status 2 and nothing more.
run test "$test_program" 1 -eq x >"$work/out" 2>/dev/full
check 'diagnostic to a full standard error' 2 $? "$empty" "$empty" "$work/out"
run test "$test_program" 1 -eq x >"$work/out" 2>&-
check 'diagnostic to a closed standard error' 2 $? "$empty" "$empty" "$work/out"
run test "$test_program" a -o '(' b >"$work/out" 2>/dev/full
check 'syntax error to a full standard error' 2 $? "$empty" "$empty" "$work/out"
# Nothing to write: a closed or full standard error is no error.
run test "$test_program" a = a 2>&-
check 'true with standard error closed' 0 $? "$empty" "$empty"
run test "$test_program" a = b 2>/dev/full
check 'false with standard error full' 1 $? "$empty" "$empty"

# The help text: the pointer to it on standard error with a non-zero status.
printf "Try 'test --help' for more information.\n" >"$want"
run test "$usage_program" 1 >"$work/out" 2>"$work/err"
check 'help pointer, status 1' 1 $? "$want" "$work/err" "$work/out"
printf "Try '/opt/bin/[ --help' for more information.\n" >"$want"
run '/opt/bin/[' "$usage_program" 3 >"$work/out" 2>"$work/err"
check 'help pointer names argv[0], status 3' 3 $? "$want" "$work/err" "$work/out"

# Texts printed in full: each row is a name, the expected standard output, the locale settings
# (LC_ALL and LANGUAGE unset before), argv[0], the program and its arguments, separated by "|".
# Each exits with status 0 and writes nothing to standard error. The translation-bugs line of the
# help appears only outside English locales, and only the message locale decides. [ prints the
# same help for "--help" alone, and its version text for "--version" alone, whatever its name.
texts=(
  "full help in C|$help_text|LC_ALL=C|test|$usage_program|0"
  "[ --help in C|$help_text|LC_ALL=C|[|$bracket_program|--help"
  "[ --version in C|$version_text|LC_ALL=C|[|$bracket_program|--version"
  "/usr/bin/test --help in C|$help_text|LC_ALL=C|/usr/bin/test|$bracket_program|--help"
  "/usr/bin/test --version in C|$version_text|LC_ALL=C|/usr/bin/test|$bracket_program|--version"
)
if when locales 'help text in an English locale' && installed en_US.UTF-8; then
  grep -v '^Report any translation bugs to <' "$help_text" >"$work/help_en"
  texts+=(
    "full help in en_US.UTF-8|$work/help_en|LC_ALL=en_US.UTF-8|test|$usage_program|0"
    "full help with only LC_MESSAGES English|$work/help_en|LANG=C LC_MESSAGES=en_US.UTF-8|test|$usage_program|0"
    "full help with LC_MESSAGES C in English|$help_text|LANG=en_US.UTF-8 LC_MESSAGES=C|test|$usage_program|0"
  )
fi
for row in "${texts[@]}"; do
  IFS='|' read -r name expected settings argv0 program arguments <<<"$row"
  (unset LC_ALL LANGUAGE; export $settings; run "$argv0" "$program" $arguments) >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" = 0 ] && [ ! -s "$work/err" ] && cmp -s "$expected" "$work/out"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s (wanted 0), standard output against the expected:\n' "$name" "$status"
    diff "$expected" "$work/out" | head -n 40 | sed 's/^/  /'
    if [ -s "$work/err" ]; then printf '  stderr:\n'; head -c 2000 "$work/err" | sed 's/^/    /'; fi
  fi
done

for option in --help --version; do
  printf '[: write error: No space left on device\n' >"$want"
  run '[' "$bracket_program" "$option" >/dev/full 2>"$work/err"
  check "[ $option to /dev/full" 2 $? "$want" "$work/err"
  printf '[: write error: Bad file descriptor\n' >"$want"
  run '[' "$bracket_program" "$option" >&- 2>"$work/err"
  check "[ $option to a closed standard output" 2 $? "$want" "$work/err"
done
# Nothing written: a closed standard output is no error for the expression itself.
run '[' "$bracket_program" a = a ']' >&- 2>"$work/err"
check '[ true ] with standard output closed' 0 $? "$empty" "$work/err"
printf "[: missing ']'\n" >"$want"
run '[' "$bracket_program" a = a >"$work/out" 2>"$work/err"
check '[ without "]"' 2 $? "$want" "$work/err" "$work/out"
run '[' "$bracket_program" a = a >"$work/out" 2>/dev/full
check '[ without "]" to a full standard error' 2 $? "$empty" "$empty" "$work/out"

finish
