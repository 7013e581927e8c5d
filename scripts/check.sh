#!/usr/bin/env bash
# Runs the whole test suite on Debian 12, then again on Debian 13 (scripts/debian13.sh): host,
# ARM target under qemu-arm (both also build and test the Debian packages), the sanitizer build on
# Debian 12, the ARM target's suite on a real ARM kernel in full-system emulation on Debian 13,
# and a check that the packages build reproducibly.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/summary.sh

# The closing line counts the tests of every tree; the skipped ones are listed above it.
passed=0 failed=0 skipped=0 status=0 skipped_names=()
log=$(mktemp)

# Both releases within the hour the test command has on two cores: the real-kernel suite runs on
# Debian 13 only and the sanitizer tree on Debian 12 only. Each run left out counts as skipped,
# by name; scripts/check-system.sh and the sanitize preset still run by hand on either release.
presets=(host armhf sanitize) system=yes
if [ "${WK_DEBIAN13-}" = 1 ]; then
  presets=(host armhf)
  skipped=$((skipped + 1)) skipped_names+=("sanitize: the sanitizer tree (run on Debian 12 only, for time)")
else
  system=no
  skipped=$((skipped + 1))
  skipped_names+=("armhf-system: the suite on a real ARM kernel (run on Debian 13 only, for time)")
fi

for preset in "${presets[@]}"; do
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

if [ "$system" = yes ]; then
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
