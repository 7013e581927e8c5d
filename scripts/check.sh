#!/usr/bin/env bash
# check.sh: the whole test suite, on Debian 12 and on Debian 13, each in its clean build environment
# (scripts/env.sh): the host, armhf (under qemu-arm) and sanitizer trees, the armhf-system tree on a
# real ARM kernel with the package installed there, and the packages' reproducibility
# (scripts/legs.sh runs them). Installs on this machine only what the environments need from it.
#
# Each leg leaves its results in build/RELEASE/results/LEG; this is the one place that adds them
# up. A leg that left none gave no count and counts as failed, as does every failed test. The
# closing line, "check: N passed, M failed, K skipped", comes last, with a line above it for each
# skipped and failed test ("skipped: RELEASE: LEG: NAME", "failed: RELEASE: LEG: NAME"), and the
# exit status is 1 exactly when M is not 0.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
fail() { echo "check: $*" >&2; exit 1; }
source scripts/host.sh
host_ready
hold_lock

legs=(host armhf sanitize armhf-system reproducible)
# Legs left out for time, "RELEASE LEG": none. Were the run to outgrow its time, Debian 12's
# armhf-system leg would go first, then Debian 13's sanitize leg, each counted as skipped by name.
cuts=()

is_cut() {  # RELEASE LEG
  printf '%s\n' "${cuts[@]}" | grep -qxF "$1 $2"
}

declare -A entered=()
for release in "${releases[@]}"; do
  run=()
  for leg in "${legs[@]}"; do
    is_cut "$release" "$leg" || run+=("$leg")
  done
  rm -rf "build/$release/results"
  echo "== $release: ${run[*]}"
  bash scripts/env.sh "$release" bash scripts/legs.sh "${run[@]}"
  entered[$release]=$?
done

passed=0 failed=0 skipped=0 lines=()
for release in "${releases[@]}"; do
  for leg in "${legs[@]}"; do
    file=build/$release/results/$leg
    if is_cut "$release" "$leg"; then
      skipped=$((skipped + 1)) lines+=("skipped: $release: $leg: the whole leg (left out for time)")
    elif [ ! -s "$file" ]; then
      failed=$((failed + 1))
      lines+=("failed: $release: $leg: gave no count (scripts/env.sh $release exited with ${entered[$release]})")
    else
      while read -r verdict name; do
        case $verdict in
          passed) passed=$((passed + 1)) ;;
          skipped) skipped=$((skipped + 1)) lines+=("skipped: $release: $leg: $name") ;;
          *) failed=$((failed + 1)) lines+=("failed: $release: $leg: $name") ;;
        esac
      done <"$file"
    fi
  done
done
[ ${#lines[@]} -eq 0 ] || printf '%s\n' "${lines[@]}" | sort -s -k1,1r
echo "check: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
