# Sourced by the test commands (check.sh, check-system.sh): what a ctest run's output says.
# ctest's own summary counts skipped tests as passed; they are read from its list of tests that
# did not run and taken out of the passed ones.

# ctest_summary LOG: sets ctest_passed, ctest_failed, ctest_skipped and the array
# ctest_skipped_names from the ctest output in LOG; false when LOG holds no summary.
ctest_summary() {
  local line total
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  [ -n "$line" ] || return 1
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  ctest_failed=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  mapfile -t ctest_skipped_names < <(sed -n '/^The following tests did not run:/,/^$/p' "$1" |
    sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p')
  ctest_skipped=${#ctest_skipped_names[@]}
  ctest_passed=$((total - ctest_failed - ctest_skipped))
}
