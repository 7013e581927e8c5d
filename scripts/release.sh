#!/usr/bin/env bash
# release.sh version: prints the version of the packages that this machine builds (WK_OS_RELEASE:
# another os-release file to read in place of /etc/os-release).
# release.sh changelog DIR: gives the exported tree DIR that version, by a changelog entry on top of
# its debian/changelog, and the release's Standards-Version.
#
# The source is native, so its version cannot carry a Debian revision; a build for a Debian release
# adds the suffix "~debNNu1" (NN: the release's number, from /etc/os-release of the build
# environment), as repositories that ship one source for several releases do: it sorts below the
# version of the tree, so that a later plain release replaces it, and Debian 12's (0.1.0~deb12u1)
# below Debian 13's (0.1.0~deb13u1), so that an upgrade of the system upgrades the package. "u1"
# stays: a new build for a release comes with a new version of the tree. The release's build also
# sets the Standards-Version that its lintian checks against: the newest Policy that release knows.
set -euo pipefail
cd "$(dirname "$0")/.."

release() {  # prints the number and the code name of the build environment's Debian release
  (
    . "${WK_OS_RELEASE:-/etc/os-release}"
    if [ "${ID:-}" != debian ] || ! [[ "${VERSION_ID:-}" =~ ^[0-9]+$ ]] || [ -z "${VERSION_CODENAME:-}" ]; then
      echo "release: /etc/os-release names no numbered Debian release (ID=${ID:-}, VERSION_ID=${VERSION_ID:-})" >&2
      exit 1
    fi
    echo "$VERSION_ID $VERSION_CODENAME"
  )
}

read -r number codename < <(release) || exit 1
base=$(dpkg-parsechangelog -l debian/changelog -S Version)
version=$base~deb${number}u1
case $codename in
  bookworm) standards=4.6.2 ;;
  *) standards=4.7.2 ;;
esac

case ${1:-} in
  version)
    echo "$version"
    ;;
  changelog)
    changelog=$2/debian/changelog
    [ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$base" ] || {
      echo "release: $changelog does not begin with the tree's version $base" >&2
      exit 1
    }
    # One second after the entry below: the newest entry must be newer (Debian's checker insists,
    # and the build's time stamps follow it), and a fixed date keeps the build reproducible.
    date=$(date -u -R -d "@$(($(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 1))")
    {
      printf '%s (%s) %s; urgency=medium\n\n' "$(dpkg-parsechangelog -l "$changelog" -S Source)" "$version" "$codename"
      printf '  * Built for Debian %s "%s".\n\n' "$number" "$codename"
      printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" "$date"
      cat "$changelog"
    } >"$changelog.new"
    mv "$changelog.new" "$changelog"
    sed -i "s/^Standards-Version: .*/Standards-Version: $standards/" "$2/debian/control"
    ;;
  *)
    echo "usage: release.sh version | changelog DIR" >&2
    exit 2
    ;;
esac
