#!/usr/bin/env bash
# startup.sh BUILD_DIR [ROUNDS]: whole-process time of `test a = a` against a program that only
# does the same set-up, interleaved, in the C locale and in C.UTF-8; then the time of large
# inputs, to show that the cost grows linearly with the argument list. A benchmark, not a test.
set -euo pipefail
build=${1:?usage: startup.sh BUILD_DIR [ROUNDS]}
rounds=${2:-2000}
test_program=$build/bin/test
floor=$build/bin/startup_floor
timer=$build/bin/startup_timer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# args NAME WORD...: a file of NUL-terminated operands.
args() { local name=$1; shift; printf '%s\0' "$@" >"$work/$name"; }
# repeat COUNT WORD...: COUNT copies of the words, NUL-terminated.
repeat() { local count=$1; shift; { yes "$(printf '%s\n' "$@")" || true; } | head -n $((count * $#)) | tr '\n' '\0'; }

args none
args equal a = a
for locale in C C.UTF-8; do
  echo "== start-up, LC_ALL=$locale, $rounds interleaved runs each"
  LC_ALL=$locale "$timer" "$rounds" floor "$floor" "$work/none" 'test a = a' "$test_program" "$work/equal"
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
