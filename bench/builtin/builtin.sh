#!/usr/bin/env bash
# builtin.sh BUILD_DIR [CALLS [ROUNDS]]: the cost of one call of test/[ in bash, three ways: our
# loadable builtin, bash's own builtin, and our program by its path (a fork and an exec), for a
# few typical expressions. Each way runs CALLS calls (100000; the program a hundredth of that, at
# the cost of an exec each) in a bash of its own, timed inside it with EPOCHREALTIME, the ways
# interleaved round by round (ROUNDS, 5), and the medians compared. The loop's own cost, measured
# with the null command, is taken off before the ratios. A benchmark, not a test.
set -euo pipefail
build=${1:?usage: builtin.sh BUILD_DIR [CALLS [ROUNDS]]}
calls=${2:-100000} rounds=${3:-5}
loadable=$build/lib/wrenkit bracket=$build/bin/[
exec_calls=$((calls / 100 > 0 ? calls / 100 : 1))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/file
: >"$file"

# The expressions, as each call spells them; the third word names whether bash's own builtin can
# take it (its integers are 64-bit: a 40-digit operand is an error there).
expressions=(
  'lt|[ "$i" -lt 100000 ]|yes'
  'string|[ "$s" = abc ]|yes'
  'file|[ -f "$f" ]|yes'
  'digits40|[ "$big" -gt "$big2" ]|no'
)
# measure WAY NAME EXPRESSION COUNT: microseconds per call, from a bash of its own.
measure() {
  local way=$1 expression=$3 count=$4 setup
  case $way in
    ours) setup="enable -f '$loadable' test [" ;;
    bash) setup=: ;;
    program) setup="enable -n test ["; expression=${expression/#\[/\'$bracket\'} ;;
    loop) setup=:; expression=: ;;
  esac
  bash -c "$setup
s=abc f='$file' big=1234567890123456789012345678901234567890 big2=1234567890123456789012345678901234567889
t0=\$EPOCHREALTIME
for ((i = 0; i < $count; i++)); do $expression; done
t1=\$EPOCHREALTIME
echo \$(( (\${t1/./} - \${t0/./}) * 1000 / $count ))" 2>/dev/null
}

declare -A samples
for ((round = 0; round < rounds; round++)); do
  samples[loop]+="$(measure loop loop : "$calls") "
  for entry in "${expressions[@]}"; do
    IFS='|' read -r name expression own <<<"$entry"
    samples[ours.$name]+="$(measure ours "$name" "$expression" "$calls") "
    [ "$own" = no ] || samples[bash.$name]+="$(measure bash "$name" "$expression" "$calls") "
    samples[program.$name]+="$(measure program "$name" "$expression" "$exec_calls") "
  done
done

# Nanoseconds per call, the median of the rounds.
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
loop=$(median "${samples[loop]}")
echo "== $calls calls a round ($exec_calls for the program), $rounds rounds interleaved; ns per call, the loop's $loop ns taken off"
printf '%-10s %12s %12s %12s %14s %14s\n' expression ours "bash's own" program 'ours/bash' 'program/ours'
for entry in "${expressions[@]}"; do
  IFS='|' read -r name expression own <<<"$entry"
  ours=$(($(median "${samples[ours.$name]}") - loop))
  program=$(($(median "${samples[program.$name]}") - loop))
  if [ "$own" = yes ]; then
    own_cost=$(($(median "${samples[bash.$name]}") - loop))
    ratio=$(awk -v a="$ours" -v b="$own_cost" 'BEGIN { printf "%.2f", a / b }')
  else
    own_cost='(error)' ratio=-
  fi
  printf '%-10s %12s %12s %12s %14s %14s\n' "$name" "$ours" "$own_cost" "$program" "$ratio" \
    "$(awk -v a="$program" -v b="$ours" 'BEGIN { printf "%.0f", a / b }')"
done
