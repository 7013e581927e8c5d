#!/bin/bash
# Runs the render_quoted fuzz target for a bounded time from a small seed corpus.
set -u
fuzzer=$1
work=$2
seconds=${3:-25}
rm -rf "$work" && mkdir -p "$work/corpus" || exit 1
seed=0
for argument in "it's" "a'\n" "??(" $'\xe2\x80\x99x' $'\x81\x5c' "#~{}" $'a\x01b\\'; do
    for style in 1 3 4 5 8 10; do
        printf "\\x$(printf %02x $style)\\x02\\x01\\x00\\x05\\x01\\x03%s" "$argument" \
            > "$work/corpus/seed$((seed++))"
    done
done
"$fuzzer" -max_total_time="$seconds" -max_len=200 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" 2> "$work/log"
status=$?
grep -E '^(Done|stat::number_of_executed_units)' "$work/log"
if [[ $status -ne 0 ]]; then
    tail -40 "$work/log"
    echo "failing inputs: $(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2> /dev/null)"
fi
exit $status
