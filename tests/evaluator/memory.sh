#!/usr/bin/env bash
# memory.sh TEST_WITH_FAILING_MALLOC: allocation failing while an operand is quoted ends test
# with "memory exhausted" and status 2. The program's own allocations of 4 KiB or more fail.
set -u
program=$1
source "$(dirname "$0")/lib.sh"
long_operand=$(printf 'x%.0s' $(seq 5000))
for locale in C C.UTF-8; do
  export LC_ALL=$locale
  printf 'test: memory exhausted\n' >"$work/want"
  run test "$program" 1 -eq "$long_operand" >"$work/out" 2>"$work/err"
  check "quoting a long invalid integer ($locale)" 2 $? "$work/want" "$work/err" "$work/out"
  run test "$program" a = a "$long_operand" >"$work/out" 2>"$work/err"
  check "quoting a long extra argument ($locale)" 2 $? "$work/want" "$work/err" "$work/out"
  # Short operands need no large allocation: the usual diagnostic.
  run test "$program" 1 -eq x >"$work/out" 2>"$work/err"
  status=$?
  if [ "$locale" = C ]; then
    printf "test: invalid integer 'x'\n" >"$work/want"
  else
    printf 'test: invalid integer \xe2\x80\x98x\xe2\x80\x99\n' >"$work/want"
  fi
  check "short operand ($locale)" 2 $status "$work/want" "$work/err" "$work/out"
done
finish
