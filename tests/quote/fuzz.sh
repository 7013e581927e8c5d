#!/usr/bin/env bash
# fuzz.sh FUZZER WORK RUNS SEED: runs the render_quoted fuzz target for RUNS inputs from the random
# seed SEED, starting from a small seed corpus.
set -u
source "$(dirname "$0")/../fuzz_run.sh"
fuzzer=$1
work=$2
runs=$3
random_seed=$4
rm -rf "$work" && mkdir -p "$work/corpus" || exit 1
seed=0
for argument in "it's" "a'\n" "??(" $'\xe2\x80\x99x' $'\x81\x5c' "#~{}" $'a\x01b\\'; do
  for style in 1 3 4 5 8 10; do
    printf "\\x$(printf %02x $style)\\x02\\x01\\x00\\x05\\x01\\x03%s" "$argument" \
      > "$work/corpus/seed$((seed++))"
  done
done
run_fuzzer "$fuzzer" "$work" "$runs" "$random_seed" -max_len=200
