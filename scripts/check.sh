#!/usr/bin/env bash
# Runs the whole test suite: host, ARM target under qemu-arm, and the sanitizer build (the host and
# target builds also build and test the Debian packages); the ARM target's suite again on a real
# ARM kernel in full-system emulation; then checks that the packages build reproducibly; then all
# of that again on Debian 13 (scripts/debian13.sh).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

passed=0 failed=0 status=0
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
  if line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log"); then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad)); failed=$((failed + bad))
  else
    status=1
  fi
done

echo "== armhf-system"
bash scripts/check-system.sh | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
if line=$(grep -E '^system: [0-9]+ passed, [0-9]+ failed$' "$log"); then
  read -r good bad < <(sed -E 's/^system: ([0-9]+) passed, ([0-9]+) failed$/\1 \2/' <<<"$line")
  passed=$((passed + good)); failed=$((failed + bad))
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
# The same suite again on Debian 13, in its build environment; its closing line's counts join
# ours. Inside, WK_DEBIAN13 is set, so the inner run stops before this section.
if [ "${WK_DEBIAN13-}" != 1 ]; then
  echo "== debian13"
  log=$(mktemp)
  bash scripts/debian13.sh bash scripts/check.sh | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  if line=$(grep -E '^check: [0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1); then
    read -r good bad < <(sed -E 's/^check: ([0-9]+) passed, ([0-9]+) failed.*/\1 \2/' <<<"$line")
    passed=$((passed + good)); failed=$((failed + bad))
    if [[ $line =~ ([0-9]+)\ skipped ]]; then skipped=$((${skipped:-0} + BASH_REMATCH[1])); fi
  else
    failed=$((failed + 1)); status=1
  fi
  rm -f "$log"
fi
echo "check: $passed passed, $failed failed"
exit $status
