#!/usr/bin/env bash
# grammar_differential.sh TEST_PROGRAM REFERENCE_PROGRAM RANDOM_COUNT EXHAUSTIVE_LENGTH: runs test
# on every command line that the reference program writes (every list over a small vocabulary up
# to EXHAUSTIVE_LENGTH words, then RANDOM_COUNT random ones from a fixed seed) and compares the
# exit status, the exact standard error and the empty standard output with the outcome of the
# reference's plain recursive evaluator.
set -u
program=$1
reference=$2
random_count=$3
exhaustive_length=$4
here=$(dirname "$0")
source "$here/lib.sh"

if ! $WK_EMULATOR "$reference" "$work/cases" "$random_count" "$exhaustive_length"; then
  printf 'FAIL: the reference program could not write the cases\n'
  exit 1
fi

# Relative operands name no file: the reference knows only "/" to exist.
mkdir "$work/empty_directory"
cd "$work/empty_directory" || exit 1
export LC_ALL=C
shown=0
while IFS= read -r -d '' count <&3; do
  operands=()
  for ((i = 0; i < count; i++)); do
    IFS= read -r -d '' operand <&3
    operands+=("$operand")
  done
  IFS= read -r -d '' want_status <&3
  IFS= read -r -d '' want_message <&3
  run test "$program" "${operands[@]}" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  err=
  IFS= read -r -d '' err <"$work/err"
  want_err=
  if [ -n "$want_message" ]; then want_err="test: $want_message"$'\n'; fi
  if [ "$status" = "$want_status" ] && [ "$err" = "$want_err" ] && [ ! -s "$work/out" ]; then
    passed=$((passed + 1))
    continue
  fi
  failed=$((failed + 1))
  shown=$((shown + 1))
  if [ "$shown" -le 30 ]; then
    printf 'FAIL:'; printf ' [%s]' "${operands[@]}"; printf '\n'
    printf '  status %s, wanted %s\n' "$status" "$want_status"
    printf '  stderr: %s' "${err:-(empty)$'\n'}"
    printf '  wanted: %s' "${want_err:-(empty)$'\n'}"
    if [ -s "$work/out" ]; then printf '  stdout not empty\n'; fi
  fi
done 3<"$work/cases"
if [ "$passed" -eq 0 ]; then
  printf 'FAIL: no cases were run\n'
  failed=$((failed + 1))
fi
finish
