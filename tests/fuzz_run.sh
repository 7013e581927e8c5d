# run_fuzzer FUZZER WORK RUNS SEED [OPTION...]: runs a libFuzzer target over the corpus in
# WORK/corpus for RUNS inputs from the random seed SEED, so that what it tries does not depend on
# the machine's speed (a seed repeats with the same compiler only). Shows the closing figures and,
# on failure, the end of the log and the failing inputs; returns the fuzzer's status.
run_fuzzer() {
  local fuzzer=$1 work=$2 runs=$3 seed=$4 status
  shift 4
  "$fuzzer" -runs="$runs" -seed="$seed" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" "$@" \
    "$work/corpus" 2>"$work/log"
  status=$?
  grep -E '^(Done|stat::number_of_executed_units)' "$work/log"
  if [ $status -ne 0 ]; then
    tail -40 "$work/log"
    echo "failing inputs: $(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null)"
  fi
  return $status
}
