#!/usr/bin/env bash
# Builds every deliverable for the host and for the ARM target, and the Debian packages of both
# for Debian 12 (in build/deb/) and Debian 13 (in build/debian13/build/deb/), then shows test at
# work.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

for preset in host armhf; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# The packages, built as Debian builds them, for the host's architecture and for armhf: Debian 12's
# here, in build/deb/, and Debian 13's in its environment, in build/debian13/build/deb/.
bash scripts/package.sh
bash scripts/debian13.sh bash scripts/package.sh
native=$(dpkg --print-architecture)
version=$(bash scripts/release.sh version)
# The environment was brought up to date just above.
version13=$(WK_DEBIAN13_REFRESH=0 bash scripts/debian13.sh bash scripts/release.sh version)
packages=(build/deb/wrenkit_"$version"_{"$native",armhf}.deb
  build/debian13/build/deb/wrenkit_"$version13"_{"$native",armhf}.deb)

echo
echo "test at work (exit status 0 true, 1 false, 2 error):"
for runner in host armhf; do
  # The target's program under the emulator that its toolchain file names.
  emulator=$(sed -n 's/^WK_EMULATOR:INTERNAL=//p' "build/$runner/CMakeCache.txt")
  run=($emulator "build/$runner/bin/test")
  for expression in "1 -lt 2" "abc = abd" "-d /" "-l hello -eq 5" "'(' a -o '' ')' -a '!' ''" "1 -eq x"; do
    eval "words=($expression)"
    status=0
    message=$("${run[@]}" "${words[@]}" 2>&1 >/dev/null) || status=$?
    printf '  %-6s test %-22s -> %d %s\n' "$runner" "$expression" "$status" "$message"
  done
done

echo
echo "packages (Debian 12, then Debian 13):"
printf '  %s\n' "${packages[@]}"
