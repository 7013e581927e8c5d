#!/usr/bin/env bash
# Runs the whole test suite: host, ARM target under qemu-arm, and the sanitizer build (the host and
# target builds also build and test the Debian packages); the ARM target's suite again on a real
# ARM kernel in full-system emulation; then checks that the packages build reproducibly; then all
# of that again on Debian 13 (scripts/debian13.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/summary.sh

# The closing line counts the tests of every tree; the skipped ones are listed above it.
passed=0 failed=0 skipped=0 status=0 skipped_names=()
log=$(mktemp)
for preset in host armhf sanitize; do
  echo "== $preset"
  if ! { cmake --preset "$preset" -DWK_WERROR=ON >/dev/null && cmake --build --preset "$preset"; }; then
    echo "check: build $preset failed"
    status=1
    continue
  fi
  ctest --test-dir "build/$preset/tests" --output-on-failure -j "$(nproc)" | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  if ctest_summary "$log"; then
    passed=$((passed + ctest_passed)) failed=$((failed + ctest_failed)) skipped=$((skipped + ctest_skipped))
    skipped_names+=("${ctest_skipped_names[@]/#/$preset: }")
  else
    status=1
  fi
done

echo "== armhf-system"
# The armhf tree's tests built this release's package: the guest must install it.
WK_SYSTEM_PACKAGE_REQUIRED=1 bash scripts/check-system.sh | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
if line=$(grep -E '^system: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' "$log"); then
  read -r good bad unrun < <(sed -E 's/^system: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/' <<<"$line")
  passed=$((passed + good)) failed=$((failed + bad)) skipped=$((skipped + unrun))
  mapfile -t -O "${#skipped_names[@]}" skipped_names < <(sed -n 's/^system: skipped: /armhf-system: /p' "$log")
else
  status=1
fi
rm -f "$log"

echo "== reproducible packages"
if bash scripts/reproducible.sh "$(dpkg --print-architecture)" armhf; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); status=1
fi
# The same suite again on Debian 13, in its build environment; its closing line's counts and its
# skipped tests join ours. Inside, WK_DEBIAN13 is set, so the inner run stops before this section.
if [ "${WK_DEBIAN13-}" != 1 ]; then
  echo "== debian13"
  log=$(mktemp)
  bash scripts/debian13.sh bash scripts/check.sh | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  line=$(grep -E '^check: [0-9]+ passed, [0-9]+ failed, [0-9]+ skipped$' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    read -r good bad unrun < <(sed -E 's/^check: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/' <<<"$line")
    passed=$((passed + good)) failed=$((failed + bad)) skipped=$((skipped + unrun))
    mapfile -t -O "${#skipped_names[@]}" skipped_names < <(sed -n 's/^skipped: /debian13: /p' "$log")
  else
    echo "check: the Debian 13 run gave no closing line"
    failed=$((failed + 1)) status=1
  fi
  rm -f "$log"
fi
for name in "${skipped_names[@]}"; do
  echo "skipped: $name"
done
echo "check: $passed passed, $failed failed, $skipped skipped"
exit $status
