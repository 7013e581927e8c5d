#!/usr/bin/env bash
# check.sh: the whole test suite, on Debian 12 and on Debian 13, each in its clean build environment
# (scripts/env.sh): the host, armhf (under qemu-arm) and sanitizer trees, the armhf-system tree on a
# real ARM kernel with the package's as-installed tests there (autopkgtest), the same tests for the
# build machine's architecture in a throw-away root, and the packages' reproducibility
# (scripts/legs.sh runs them; Debian 13's real-kernel leg beside the others, see below). Installs
# on this machine only what the environments need from it.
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

native=$(dpkg --print-architecture)
legs=(host armhf sanitize armhf-system "autopkgtest-$native" reproducible)
# results_of LEG: the results files the leg leaves.
results_of() {
  case $1 in armhf-system) echo armhf-system autopkgtest-armhf ;; *) echo "$1" ;; esac
}
# Legs left out for time, "RELEASE LEG", each counted as skipped by name. Cold on two cores the
# whole set takes well over the 45 minutes the test command has: a guest's first boot alone
# (debootstrap's second stage under emulation) takes about 16 minutes. So Debian 12's real-kernel
# leg goes first, then Debian 13's sanitizer tree; both still run by hand:
#   bash scripts/env.sh bookworm bash scripts/legs.sh armhf-system
#   bash scripts/env.sh trixie bash scripts/legs.sh sanitize
cuts=("bookworm armhf-system" "trixie sanitize")
# The leg started first and run beside all the others, "RELEASE LEG": Debian 13's real-kernel leg
# takes longer than the rest together, and its emulated first boot keeps about one core busy, so
# the other core does the other legs meanwhile. Its output is kept in build/RELEASE/LEG.log and
# shown once the others are done.
beside="trixie armhf-system"

is_cut() {  # RELEASE LEG
  printf '%s\n' "${cuts[@]}" | grep -qxF "$1 $2"
}

for release in "${releases[@]}"; do
  rm -rf "build/$release/results"
done

# entered["RELEASE"], entered["RELEASE LEG"]: the exit status of scripts/env.sh for a release's
# legs, or for the one run beside them.
declare -A entered=()
read -r beside_release beside_leg <<<"$beside"
beside_log=build/$beside_release/$beside_leg.log
# The packages the guest installs come first, as the release's other legs would have made them
# before it: after the build command this finds them built.
echo "== $beside_release: packages"
bash scripts/env.sh "$beside_release" bash scripts/package.sh
echo "== $beside_release: $beside_leg, beside the others (output: $beside_log)"
# In a process group of its own, so that an interrupted check ends it and all it started (the
# guest too) rather than leaving it to hold the checkout's lock.
setsid bash scripts/env.sh "$beside_release" bash scripts/legs.sh "$beside_leg" >"$beside_log" 2>&1 </dev/null &
beside_pid=$!
trap 'kill -KILL -- "-$beside_pid" 2>/dev/null; exit 130' INT TERM HUP

for release in "${releases[@]}"; do
  run=()
  for leg in "${legs[@]}"; do
    is_cut "$release" "$leg" || [ "$release $leg" = "$beside" ] || run+=("$leg")
  done
  echo "== $release: ${run[*]}"
  bash scripts/env.sh "$release" bash scripts/legs.sh "${run[@]}"
  entered[$release]=$?
done

echo "== $beside_release: $beside_leg (beside the others)"
tail -n +1 --pid="$beside_pid" -f "$beside_log"
wait "$beside_pid"
entered[$beside]=$?
trap - INT TERM HUP

passed=0 failed=0 skipped=0 lines=()
for release in "${releases[@]}"; do
  for leg in "${legs[@]}"; do
    for part in $(results_of "$leg"); do
      file=build/$release/results/$part
      if is_cut "$release" "$leg"; then
        skipped=$((skipped + 1)) lines+=("skipped: $release: $part: the whole leg (left out for time)")
      elif [ ! -s "$file" ]; then
        failed=$((failed + 1))
        status=${entered["$release $leg"]-${entered[$release]}}
        lines+=("failed: $release: $part: gave no count (scripts/env.sh $release exited with $status)")
      else
        while read -r verdict name; do
          case $verdict in
            passed) passed=$((passed + 1)) ;;
            skipped) skipped=$((skipped + 1)) lines+=("skipped: $release: $part: $name") ;;
            *) failed=$((failed + 1)) lines+=("failed: $release: $part: $name") ;;
          esac
        done <"$file"
      fi
    done
  done
done
echo "check: ran for $((SECONDS / 60)) min $((SECONDS % 60)) s"
[ ${#lines[@]} -eq 0 ] || printf '%s\n' "${lines[@]}" | sort -s -k1,1r
echo "check: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
