#!/usr/bin/env bash
# build.sh: builds every deliverable for the host and for the ARM target, and the Debian packages of
# both, for Debian 12 and for Debian 13, each in its clean build environment (scripts/env.sh,
# made on the first run); then shows test at work. Installs on this machine only what the
# environments need from it. Each release's trees and packages land in build/RELEASE/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
fail() { echo "build: $*" >&2; exit 1; }
source scripts/host.sh
host_ready
hold_lock

for release in "${releases[@]}"; do
  echo "== $release"
  bash scripts/env.sh "$release" bash scripts/trees.sh || fail "the build for $release failed"
done

echo
echo "built in $((SECONDS / 60)) min $((SECONDS % 60)) s; source and binary packages:"
for release in "${releases[@]}"; do
  cat "build/$release/deb/built"
done | sed 's/^/  /'
