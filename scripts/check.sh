#!/usr/bin/env bash
# check.sh: the whole test suite, on Debian 12 and on Debian 13, each in its clean build environment
# (scripts/env.sh): the host, armhf (under qemu-arm) and sanitizer trees, the armhf-system tree on a
# real ARM kernel with the package's as-installed tests there (autopkgtest), the same tests for the
# build machine's architecture in a throw-away root, and the packages' reproducibility
# (scripts/legs.sh runs them; the real-kernel legs beside the others, see below). Installs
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
# The real-kernel legs take longest (each guest's tests run under full-system emulation), so they
# start first and run beside all the others, in a process group of their own, their output kept in
# build/RELEASE/armhf-system.log and shown once the others are done. Each keeps its emulated
# processors few (scripts/check-system.sh): with four cores or more both releases' chains run at
# once from the start; with fewer one chain prepares the guests one after the other, each
# release's guests at work while the next one is prepared.
beside_leg=armhf-system

for release in "${releases[@]}"; do
  rm -rf "build/$release/results"
done

# entered["RELEASE"], entered["RELEASE LEG"]: the exit status of scripts/env.sh for a release's
# legs, or for the one run beside them.
declare -A entered=()
# packages RELEASE: the release's packages, which its guest installs and the other legs test
# (they find them built, as after the build command); package.sh's exit status goes to
# build/RELEASE/packages.status, for whoever waits for them.
packages() {
  echo "== $1: packages"
  bash scripts/env.sh "$1" bash scripts/package.sh
  echo $? >"build/$1/packages.status"
}
# prepare RELEASE: its real-kernel guest configured and its tree built, which need no package of
# ours (scripts/check-system.sh --prepare), its time in build/RELEASE/results/armhf-system-image.time
# ("SECONDS CPU", as scripts/legs.sh keeps a leg's).
# Where it fails, the leg itself does the work again and reports.
prepare() {
  local start=$SECONDS cpu_start cpu_end
  children_cpu cpu_start
  bash scripts/env.sh "$1" bash scripts/check-system.sh --prepare >"build/$1/$beside_leg.prepare.log" 2>&1 </dev/null
  children_cpu cpu_end
  mkdir -p "build/$1/results" &&
    echo "$((SECONDS - start)) $((cpu_end - cpu_start))" >"build/$1/results/$beside_leg-image.time"
}
# suite RELEASE: its real-kernel leg once its packages are there; the leg's exit status in
# build/RELEASE/armhf-system.status.
suite() {
  until [ -e "build/$1/packages.status" ]; do sleep 5; done
  bash scripts/env.sh "$1" bash scripts/legs.sh "$beside_leg" >"build/$1/$beside_leg.log" 2>&1 </dev/null
  echo $? >"build/$1/$beside_leg.status"
}
# beside OWN RELEASE...: for each RELEASE, its guest prepared, then its real-kernel leg. Where OWN
# is 1, the packages are made here while the guest is prepared; else the foreground makes them,
# and one guest is prepared at a time, each release's leg running while the next one's guest is
# prepared.
beside() {
  local own=$1 release
  shift
  if [ "$own" = 1 ]; then
    prepare "$1" &
    packages "$1" >"build/$1/packages.log" 2>&1 </dev/null
    wait
    suite "$1"
  else
    for release in "$@"; do
      prepare "$release"
      suite "$release" &
    done
    wait
  fi
}
# start_beside OWN RELEASE...: beside in a process group of its own; chain_of[RELEASE] is its
# process group.
beside_pids=()
declare -A chain_of=()
start_beside() {
  local release
  for release in "${@:2}"; do
    echo "== $release: $beside_leg, beside the others (output: build/$release/$beside_leg.log)"
  done
  setsid bash -c "$(declare -f packages prepare suite beside children_cpu); beside_leg=$beside_leg; beside $*" </dev/null &
  beside_pids+=($!)
  for release in "${@:2}"; do
    chain_of[$release]=$!
  done
}
for release in "${releases[@]}"; do
  mkdir -p "build/$release"
  rm -f "build/$release/$beside_leg.status" "build/$release/packages.status" "build/$release/packages.log" \
    "build/$release/$beside_leg.prepare.log"
done
# With four cores or more each release's packages and guest go in a chain of their own, from the
# start; with fewer one chain takes the guests in turn, the foreground making the packages.
if [ "$(nproc)" -ge 4 ]; then
  for release in "${releases[@]}"; do
    start_beside 1 "$release"
  done
else
  # The newest release first: its guest takes longest (more to install, and a kernel whose
  # switching of user access makes every entry to it dearer under emulation), so it starts first.
  newest_first=()
  for release in "${releases[@]}"; do newest_first=("$release" "${newest_first[@]}"); done
  start_beside 0 "${newest_first[@]}"
  for release in "${newest_first[@]}"; do
    packages "$release"
  done
fi
# An interrupted check ends the legs beside and all they started (the guests too) rather than
# leaving them to hold the checkout's lock.
trap 'for pid in "${beside_pids[@]}"; do kill -KILL -- "-$pid" 2>/dev/null; done; exit 130' INT TERM HUP

for release in "${releases[@]}"; do
  run=()
  for leg in "${legs[@]}"; do
    [ "$leg" = "$beside_leg" ] || run+=("$leg")
  done
  # Its packages, made by its chain: waited for while the chain lives.
  until [ -e "build/$release/packages.status" ] || ! pgrep -g "${chain_of[$release]}" >/dev/null; do sleep 5; done
  [ ! -s "build/$release/packages.log" ] || cat "build/$release/packages.log"
  echo "== $release: ${run[*]}"
  bash scripts/env.sh "$release" bash scripts/legs.sh "${run[@]}"
  entered[$release]=$?
done

for pid in "${beside_pids[@]}"; do
  wait "$pid"
done
trap - INT TERM HUP
for release in "${releases[@]}"; do
  echo "== $release: $beside_leg (beside the others)"
  cat "build/$release/$beside_leg.prepare.log" "build/$release/$beside_leg.log" 2>/dev/null
  entered["$release $beside_leg"]=$(cat "build/$release/$beside_leg.status" 2>/dev/null || echo "no status")
done

passed=0 failed=0 skipped=0 lines=()
for release in "${releases[@]}"; do
  for leg in "${legs[@]}"; do
    for part in $(results_of "$leg"); do
      file=build/$release/results/$part
      if [ ! -s "$file" ]; then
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
# The time of each leg, and the longest phase of each guest (scripts/check-system.sh keeps them),
# so that a change that makes one slower shows at once; with the CPU time each used, which bounds
# the whole run on a machine of few cores.
# time_of FILE: "N s, CPU M s" from a leg's "SECONDS CPU".
time_of() {
  local seconds cpu
  read -r seconds cpu 2>/dev/null <"$1" || { echo "?"; return; }
  echo "$seconds s, CPU ${cpu:-?} s"
}
for release in "${releases[@]}"; do
  for leg in "${legs[@]}"; do
    echo "time: $release: $leg: $(time_of "build/$release/results/$leg.time")"
  done
  echo "time: $release: $beside_leg, its guest prepared before: $(time_of "build/$release/results/$beside_leg-image.time")"
  sort -rn "build/$release/system/phases" 2>/dev/null | head -n 1 |
    sed "s/^\([0-9]*\) \(.*\)/time: $release: guest's longest phase: \2 (\1 s)/"
done
children_cpu cpu
echo "check: ran for $((SECONDS / 60)) min $((SECONDS % 60)) s, CPU $cpu s"
[ ${#lines[@]} -eq 0 ] || printf '%s\n' "${lines[@]}" | sort -s -k1,1r
echo "check: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
