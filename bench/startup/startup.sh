#!/usr/bin/env bash
# startup.sh BUILD_DIR [ROUNDS]: whole-process time of `test a = a` against a program that does
# nothing (the limit: ratio 1) and one that only does the locale set-up of a program like test
# (the floor), interleaved, in C, C.UTF-8 and de_DE.UTF-8; the error path `test 1 -eq x` against
# the floor, beside a test build that sets its locale up at start, when the build has one; then
# the time of large inputs, to show that the cost grows linearly with the argument list. A
# benchmark, not a test.
set -euo pipefail
build=${1:?usage: startup.sh BUILD_DIR [ROUNDS]}
rounds=${2:-2000}
test_program=$build/bin/test
nothing=$build/bin/startup_nothing
floor=$build/bin/startup_floor
at_start=$build/bin/test_locale_at_start
timer=$build/bin/startup_timer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# args NAME WORD...: a file of NUL-terminated operands.
args() { local name=$1; shift; printf '%s\0' "$@" >"$work/$name"; }
# repeat COUNT WORD...: COUNT copies of the words, NUL-terminated.
repeat() { local count=$1; shift; { yes "$(printf '%s\n' "$@")" || true; } | head -n $((count * $#)) | tr '\n' '\0'; }

args none
args equal a = a
args invalid 1 -eq x
for locale in C C.UTF-8 de_DE.UTF-8; do
  echo "== start-up, LC_ALL=$locale, $rounds interleaved runs each (ratio: against doing nothing)"
  LC_ALL=$locale "$timer" "$rounds" 'do nothing' "$nothing" "$work/none" \
    'floor (locale set-up)' "$floor" "$work/none" 'test a = a' "$test_program" "$work/equal"
done
for locale in C C.UTF-8 de_DE.UTF-8; do
  echo "== error path, LC_ALL=$locale, $rounds interleaved runs each (ratio: against the floor)"
  subjects=('floor (locale set-up)' "$floor" "$work/none" 'test 1 -eq x' "$test_program" "$work/invalid")
  if [ -x "$at_start" ]; then
    subjects+=('test 1 -eq x, set-up at start' "$at_start" "$work/invalid")
  fi
  LC_ALL=$locale "$timer" "$rounds" "${subjects[@]}"
done

echo "== large inputs, LC_ALL=C (ratio: against the floor)"
nines=$(printf '9%.0s' $(seq 100000))
args digits "$nines" -eq "$nines"
for n in 25000 50000 100000; do
  { repeat $n '('; printf '%s\0' a = a; repeat $n ')'; } >"$work/nesting_$n"
  { repeat $((n - 1)) x -a; printf '%s\0' x; } >"$work/terms_$n"
done
LC_ALL=C "$timer" $((rounds / 20)) floor "$floor" "$work/none" \
  'test: 100,000-digit -eq' "$test_program" "$work/digits" \
  'floor with 200,003 operands' "$floor" "$work/nesting_100000" \
  'test: nesting 25,000 deep' "$test_program" "$work/nesting_25000" \
  'test: nesting 50,000 deep' "$test_program" "$work/nesting_50000" \
  'test: nesting 100,000 deep' "$test_program" "$work/nesting_100000" \
  'floor with 199,999 operands' "$floor" "$work/terms_100000" \
  'test: 25,000 terms with -a' "$test_program" "$work/terms_25000" \
  'test: 50,000 terms with -a' "$test_program" "$work/terms_50000" \
  'test: 100,000 terms with -a' "$test_program" "$work/terms_100000"
