#!/usr/bin/env bash
# package.sh [ARCH...]: builds the Debian packages, as Debian builds them, for each architecture
# (default: the build machine's and armhf) and gathers the results in build/deb/: the package, its
# -dbgsym package, the .buildinfo and the .changes. dpkg-buildpackage writes beside the source
# directory, so each build runs on a copy of the tree in build/deb/ARCH/, which gets the version of
# the Debian release built on (scripts/release.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(bash scripts/release.sh version)
[ $# -gt 0 ] || set -- "$(dpkg --print-architecture)" armhf

mkdir -p build/deb
for arch in "$@"; do
  work=build/deb/$arch
  rm -rf "$work"
  bash scripts/export_tree.sh "$work/wrenkit-$version"
  bash scripts/release.sh changelog "$work/wrenkit-$version"
  options=(-b -us -uc)
  [ "$arch" = "$(dpkg --print-architecture)" ] || options+=("-a$arch")
  echo "package: building for $arch (log: $work/build.log)"
  if ! (cd "$work/wrenkit-$version" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" \
      dpkg-buildpackage "${options[@]}") >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "package: the build for $arch failed" >&2
    exit 1
  fi
  mv -f "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes build/deb/
  rm -rf "$work/wrenkit-$version"
done
