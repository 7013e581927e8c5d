#!/usr/bin/env bash
# large_inputs.sh TEST: deep nesting (also with a 128 KiB stack), operands of 100,000 digits and
# 100,000 terms joined by -a. Nesting is bounded only by memory, so every depth behaves alike.
set -u
program=$1
source "$(dirname "$0")/lib.sh"
export LC_ALL=C
list=$work/arguments

# Argument lists of several MiB need a stack limit of at least four times their size.
ulimit -s 65536

# words COUNT WORD...: COUNT copies of the words, NUL-terminated, for run_list.
words() {
  local count=$1
  shift
  yes "$(printf '%s\n' "$@")" | head -n $((count * $#)) | tr '\n' '\0'
}

# run_list: runs the program on the NUL-terminated operands in $list, all in one exec (the shell
# is far too slow at expanding 100,000 words); sets status. argv[0] is the program's path. Python
# reads the list and becomes the program: every exec of 200,000 operands costs seconds on an
# emulated system, and a shell in between (for the exact status) would make it two.
run_list() {
  python3 -c 'import os, sys
with open(sys.argv[1], "rb") as listed:
    operands = listed.read().split(b"\0")[:-1]
os.execvp(sys.argv[2], sys.argv[2:] + operands)' "$list" $WK_EMULATOR "$program" \
    </dev/null 2>"$work/err" >"$work/out"
  status=$?
}

{ words 100000 '('; printf '%s\0' a = a; words 100000 ')'; } >"$list"
run_list
check 'nesting 100,000 deep, true' 0 "$status" "$empty" "$work/err" "$work/out"

{ words 100000 '('; printf '%s\0' a = a; words 99999 ')'; } >"$list"
printf "%s: ')' expected\n" "$program" >"$want"
run_list
check 'nesting 100,000 deep, one ) short' 2 "$status" "$want" "$work/err" "$work/out"

{ words 200001 '!'; printf '%s\0' x -a x; } >"$list"
run_list
check '200,001 negations' 1 "$status" "$empty" "$work/err" "$work/out"

# 100,000 terms joined by -a, and by -o: every term is evaluated.
{ words 99999 x -a; printf '%s\0' x; } >"$list"
run_list
check '100,000 true terms joined by -a' 0 "$status" "$empty" "$work/err" "$work/out"

{ printf '%s\0' '' -a; words 99999 x -a; printf '%s\0' y -eq 1; } >"$list"
printf "%s: invalid integer 'y'\n" "$program" >"$want"
run_list
check 'no short-circuit over 100,000 terms' 2 "$status" "$want" "$work/err" "$work/out"

{ words 99999 '' -o; printf '%s\0' x; } >"$list"
run_list
check '100,000 terms joined by -o' 0 "$status" "$empty" "$work/err" "$work/out"

# A 128 KiB stack: the arguments fill most of it, and the evaluator needs no more at depth 4,000
# than at depth 1. Sanitizers need far more stack than that for themselves.
if unless sanitize 'nesting with a 128 KiB stack: the sanitizer runtime alone needs more'; then
  deep=$(printf '( %.0s' $(seq 4000))
  shallow=$(printf ') %.0s' $(seq 4000))
  (ulimit -s 128; run test "$program" $deep a = a $shallow) 2>"$work/err"
  check 'nesting 4,000 deep with a 128 KiB stack' 0 $? "$empty" "$work/err"
  printf "test: ')' expected, found 'b'\n" >"$want"
  (ulimit -s 128; run test "$program" $deep a = a b $shallow) 2>"$work/err"
  check 'syntax error 4,000 deep with a 128 KiB stack' 2 $? "$want" "$work/err"
fi

# Integers of 100,000 digits compare exactly.
nines=$(printf '9%.0s' $(seq 100000))
eights=${nines%9}8
run test "$program" "$nines" -eq "$nines" 2>"$work/err"
check '100,000 digits -eq' 0 $? "$empty" "$work/err"
run test "$program" "$nines" -gt "$eights" 2>"$work/err"
check '100,000 digits -gt' 0 $? "$empty" "$work/err"
run test "$program" "-$nines" -gt "-$eights" 2>"$work/err"
check '100,000 digits, negative -gt' 1 $? "$empty" "$work/err"
run test "$program" "000$nines " -le "+$nines" 2>"$work/err"
check '100,000 digits with zeros, sign and blank' 0 $? "$empty" "$work/err"
run test "$program" "$nines" -lt 1 2>"$work/err"
check '100,000 digits against one' 1 $? "$empty" "$work/err"

finish
