#!/usr/bin/env bash
# legs.sh LEG...: runs legs of the test suite on the Debian system it runs in (a build environment
# of scripts/env.sh, or a host set up by scripts/setup.sh), one after another whatever each gives:
#   host, armhf, sanitize   build the tree of that CMake preset (warnings as errors) and run its tests
#   armhf-system            the armhf-system tree on a real ARM kernel, then the armhf package's
#                           as-installed tests there (scripts/check-system.sh); its results are
#                           armhf-system and autopkgtest-armhf
#   autopkgtest-ARCH        the as-installed tests of the build machine's architecture ARCH, in a
#                           throw-away root (scripts/testbed.sh)
#   reproducible            the packages of the build machine's architecture and armhf, built twice
# Each leg leaves its results in build/results/LEG: one line a test, "passed NAME", "failed NAME"
# or "skipped NAME"; a leg that cannot count its tests leaves "failed WHY". scripts/check.sh adds
# them up, and shows each leg's time, which it leaves in LEG.time: "SECONDS CPU", the seconds it
# took and the CPU seconds its programs used (the guests' emulators among them). The results file is
# written when the leg ends: a leg that ends without one gave no count.
set -uo pipefail
cd "$(dirname "$0")/.."
results=$PWD/build/results
mkdir -p "$results"
source scripts/host.sh

# record LEG < LINES: the leg's results, in place at once.
record() {
  cat >"$results/$1.part" && mv "$results/$1.part" "$results/$1"
}

# tree PRESET: the tree's build and its tests, counted from ctest's JUnit report.
tree() {
  local preset=$1 junit=$results/$1.xml status
  rm -f "$junit"
  if ! { bash scripts/configure-tree.sh "$preset" && cmake --build --preset "$preset"; }; then
    echo "failed the tree does not build" | record "$preset"
    return
  fi
  ctest --test-dir "build/$preset/tests" --output-on-failure -j "$(nproc)" --output-junit "$junit"
  status=$?
  {
    # ctest fails for more than failed tests (a test it could not start, a fixture that failed).
    python3 scripts/results.py junit "$junit" "$status" || echo "failed ctest gave no report of its tests"
  } | record "$preset"
}

for leg in "$@"; do
  echo "== $leg ($(. /etc/os-release && echo "$PRETTY_NAME"))"
  start=$SECONDS
  children_cpu cpu_start
  rm -f "$results/$leg"
  case $leg in
    host | armhf | sanitize) tree "$leg" ;;
    armhf-system) rm -f "$results/autopkgtest-armhf"; bash scripts/check-system.sh --results "$results" ;;
    autopkgtest-"$(dpkg --print-architecture)") bash scripts/testbed.sh --results "$results/$leg" ;;
    reproducible)
      for arch in "$(dpkg --print-architecture)" armhf; do
        if bash scripts/reproducible.sh "$arch" >&2; then echo "passed $arch packages"; else echo "failed $arch packages"; fi
      done | record "$leg"
      ;;
    *) echo "legs: unknown leg '$leg'" >&2; echo "failed no such leg" | record "$leg" ;;
  esac
  children_cpu cpu_end
  echo "== $leg: $((SECONDS - start)) s, CPU $((cpu_end - cpu_start)) s"
  echo "$((SECONDS - start)) $((cpu_end - cpu_start))" >"$results/$leg.time"
done
