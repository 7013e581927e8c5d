#!/usr/bin/env bash
# trees.sh: on the Debian system it runs in (a build environment of scripts/env.sh, or a host set up
# by scripts/setup.sh), builds the host and armhf trees, the source package and the Debian packages
# of the build machine's architecture and armhf (listed in build/deb/built), then shows test at work.
set -euo pipefail
cd "$(dirname "$0")/.."
name=$(. /etc/os-release && echo "$PRETTY_NAME")

# Warnings as errors, as the test command builds them: its legs then find the trees built.
for preset in host armhf; do
  bash scripts/configure-tree.sh "$preset"
  cmake --build --preset "$preset"
done
bash scripts/package.sh
version=$(bash scripts/release.sh version)
ls "$PWD"/build/deb/wrenkit_"$version".dsc "$PWD"/build/deb/*_"$version"_*.deb | sed "s|^$PWD/build/|build/$(. /etc/os-release && echo "$VERSION_CODENAME")/|" \
  >build/deb/built

echo
echo "test at work on $name (exit status 0 true, 1 false, 2 error):"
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
