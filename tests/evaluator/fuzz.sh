#!/usr/bin/env bash
# fuzz.sh FUZZER WORK RUNS SEED: runs the evaluator's fuzz target for RUNS inputs from the random
# seed SEED, starting from the rows of the case table (cases.sh), each in the three locales.
set -u
here=$(dirname "$0")
source "$here/../fuzz_run.sh"
fuzzer=$1 work=$2 runs=$3 seed=$4
rm -rf "$work" && mkdir -p "$work/corpus" || exit 1

# A row becomes a locale byte and its operands, each ended by a NUL byte. The table is read
# without a PATH, so that its blocks that run programs (a terminal, another user) stay out.
count=0
expect() {
  shift 2
  local locale
  for locale in 0 1 2; do
    { printf "\\x$locale"; printf '%s\0' "$@"; } >"$work/corpus/case$((count++))"
  done
}
skip() { :; }
(
  fixtures=/tmp/f long_name=long LC_ALL=C form=test argv0=test wrapper= program=test closing=()
  passed=0 failed=0 PATH=/nonexistent
  source "$here/cases.sh"
) >/dev/null 2>&1
seeds=$(ls "$work/corpus" | wc -l)
if [ "$seeds" -lt 300 ]; then
  echo "only $seeds seeds from the case table"
  exit 1
fi

# The evaluator is called again and again in this one process: a block one input leaves behind
# is a leak that LeakSanitizer reports at once (libFuzzer checks after every input that allocated).
run_fuzzer "$fuzzer" "$work" "$runs" "$seed" -max_len=512 -detect_leaks=1
