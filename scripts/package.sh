#!/usr/bin/env bash
# package.sh [--twice] [ARCH...]: builds the source package and the Debian packages of each architecture
# (default: the build machine's and armhf) from the Build-Depends alone, as Debian's build daemons
# do, and gathers the results in build/deb/: for the build machine's architecture the source package
# (.dsc, .tar.xz) and the packages of every architecture, for another one its packages (cross-built),
# each with its -dbgsym packages, .buildinfo and .changes.
#
# Every build runs in a root of its own, unpacked afresh from mmdebstrap's "buildd" variant of the
# release (build-essential and apt, and passwd for the build's user; kept in build/buildd until its recipe or the
# archives change) and entered as the environments are: apt-get build-dep installs what
# debian/control names (for another architecture with crossbuild-essential-ARCH), then an
# unprivileged user builds. Run it in a build environment (scripts/env.sh): the release, its
# archives and the package version are that environment's (scripts/release.sh).
#
# --twice checks that the packages build reproducibly instead: reprotest builds them in the clean
# root in another build directory, on another date, in another time zone, under another umask,
# locale, environment, home directory, search path and CPU count, and they must be the same bytes
# as the control's (diffoscope shows any difference in the log). The control is the plain build
# where build/deb holds this tree's (the packages the tests take), else a build reprotest makes
# first, without the variations. Nothing is gathered.
#
# A plain build is not made again when build/deb holds every file of its .changes, as that build
# left them, from the same tree, build root and options (build/deb/ARCH/tree.key): the build
# command makes the packages, and the tests then take them as they are.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
fail() { echo "package: $*" >&2; exit 1; }
source scripts/host.sh
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
native=$(dpkg --print-architecture)
version=$(bash scripts/release.sh version) || exit 1
twice=0
[ "${1-}" != --twice ] || { twice=1; shift; }
[ $# -gt 0 ] || set -- "$native" armhf
state=$top/build/buildd
mkdir -p "$state" build/deb || exit 1
mapfile -t proxies < <(apt_proxies)

# --- The build root, made when this section or the archives change.
read -r main_uri security_uri < <(archives) || fail "no Debian archive in this system's apt configuration"
key=$( { echo "$release $main_uri $security_uri"; sed -n '/^# --- The build root/,/^# --- A build/p' "$0"; } |
  sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/root.key" 2>/dev/null)" != "$key" ]; then
  rm -f "$state/root.tar" "$state/root.key"
  echo "package: making the $release build root (mmdebstrap, buildd variant)"
  make_root "$release" "$state/root.tar" --variant=buildd --include=passwd >"$state/mmdebstrap.log" 2>&1 ||
    { tail -n 20 "$state/mmdebstrap.log" >&2; fail "mmdebstrap could not make the build root"; }
  echo "$key" >"$state/root.key"
fi

# --- A build: a fresh root with the exported tree in /build, the release's version and
# Standards-Version given to it; the build dependencies as root, the build as the user "builder".
# What the build makes is moved to build/deb and the root removed.
inside='
  set -e
  arch=$1 native=$2 tree=$3 twice=$4
  export DEBIAN_FRONTEND=noninteractive
  apt_get() { apt-get -q -y -o APT::Install-Recommends=false "$@"; }
  options=(-us -uc)
  if [ "$arch" = "$native" ]; then
    apt_get update
    apt_get build-dep "$tree"
  else
    dpkg --add-architecture "$arch"
    apt_get update
    apt_get install "crossbuild-essential-$arch"
    # The tests of a cross build cannot run here: it builds with the nocheck profile, as the
    # archive cross-builds do.
    export DEB_BUILD_PROFILES="nocheck ${DEB_BUILD_PROFILES-}" DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS-}"
    apt_get build-dep -a "$arch" "$tree"
    options+=(-B -a "$arch")
  fi
  useradd --create-home builder
  chown -R builder: /build
  export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS-}"
  if [ "$twice" = 0 ]; then
    cd "$tree"
    runuser -u builder -- env DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS" \
      ${DEB_BUILD_PROFILES:+DEB_BUILD_PROFILES="$DEB_BUILD_PROFILES"} dpkg-buildpackage "${options[@]}"
    exit
  fi
  # Twice, with reprotest: the other locale is one made here (reprotest'"'"'s own default is not
  # generated anywhere), and each build says in its log which locale it ran in, with a word in
  # its language ("Sonntag" only where the locale exists).
  # The tests ran in the plain build; here they would run under faketime and the other
  # variations, which are not what they test.
  export DEB_BUILD_PROFILES="nocheck ${DEB_BUILD_PROFILES-}" DEB_BUILD_OPTIONS="nocheck $DEB_BUILD_OPTIONS"
  apt_get install reprotest faketime diffoscope-minimal locales
  echo "de_DE.UTF-8 UTF-8" >/etc/locale.gen
  locale-gen
  command="printf \"reproducible: built in locale %s (%s)\\n\" \"\${LC_ALL:-\$LANG}\" \"\$(locale day | cut -d\";\" -f1)\"; "
  command+="dpkg-buildpackage ${options[*]}"
  mkdir -m 1777 /build/tmp
  cd /build
  # The packages of the plain build, where it made them from this tree, are the control: laid out
  # as reprotest lays out a build of its own (the packages beside an empty source-root, all dated
  # 0), so that only the varied build is made here.
  control=()
  if [ -d /build/control ]; then
    touch -d@0 /build/control /build/control/source-root /build/control/*.deb
    control=(--control-build=/build/control)
  fi
  # Not varied: the user and group, the host and domain name (both need more privileges than a
  # build has) and the file order (that needs a FUSE file system).
  runuser -u builder -- env TMPDIR=/build/tmp DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS" \
    ${DEB_BUILD_PROFILES:+DEB_BUILD_PROFILES="$DEB_BUILD_PROFILES"} \
    reprotest --verbosity=1 --store-dir=/build/out --vary=-user_group,-domain_host,-fileordering \
    --vary=locales.locale=de_DE.UTF-8 "${control[@]}" -c "$command" "${tree##*/}" "../*.deb" -- null
'
# tree_key ARCH: what a plain build for ARCH depends on: the tree's files as export_tree.sh takes
# them, the scripts that make the build, the build root and the options.
tree_key() {
  { echo "$1 ${DEB_BUILD_OPTIONS-} ${DEB_BUILD_PROFILES-} $key $(stat -c '%s %Y' "$state/root.tar")"
    # By their paths in the tree, however this script was named.
    sha256sum scripts/package.sh scripts/export_tree.sh scripts/release.sh
    git ls-files -z --cached --others --exclude-standard | LC_ALL=C sort -z | xargs -0 sha256sum -- 2>/dev/null
  } | sha256sum | cut -d' ' -f1
}

# built ARCH: the packages of that plain build are in build/deb, as it left them, from the tree as
# it is now ($key_now).
built() {
  local changes=wrenkit_${version}_$1.changes
  [ -s "build/deb/$changes" ] && [ "$(cat "build/deb/$1/tree.key" 2>/dev/null)" = "$key_now" ] &&
    (cd build/deb && awk '/^Checksums-Sha256:/ { files = 1; next } /^[^ ]/ { files = 0 }
      files { print $1 "  " $3 }' "$changes" | sha256sum --quiet --check --strict - 2>/dev/null)
}

# plain_debs ARCH: the .deb files of the plain build's .changes for ARCH.
plain_debs() {
  awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files && $5 ~ /\.deb$/ { print $5 }' \
    "build/deb/wrenkit_${version}_$1.changes"
}

for arch in "$@"; do
  work=$top/build/deb/$arch
  key_now=$(tree_key "$arch")
  if [ "$twice" = 1 ]; then
    work=$top/build/deb/reproducible/$arch
  elif built "$arch"; then
    echo "package: the $arch packages of this tree are in build/deb already"
    continue
  fi
  rm -rf --one-file-system "$work" && mkdir -p "$work/root" || exit 1
  tar -xf "$state/root.tar" -C "$work/root" || fail "cannot unpack the build root"
  [ ${#proxies[@]} = 0 ] || printf '%s\n' "${proxies[@]}" >"$work/root/etc/apt/apt.conf.d/80wk-proxy"
  tree=/build/wrenkit-$version
  bash scripts/export_tree.sh "$work/root$tree" && bash scripts/release.sh changelog "$work/root$tree" ||
    fail "cannot export the tree"
  # Twice: the plain build of this tree, where build/deb has it, is the control (see inside).
  control_from=
  if [ "$twice" = 1 ] && built "$arch"; then
    mkdir -p "$work/root/build/control/source-root" &&
      plain_debs "$arch" | (cd build/deb && xargs cp -t "$work/root/build/control" --) ||
      fail "cannot copy the plain build's packages"
    control_from=", the plain build's packages the control"
  fi
  echo "package: building for $arch in a clean $release root$([ "$twice" = 0 ] || echo ", twice")$control_from (log: ${work#"$top"/}/build.log)"
  start=$SECONDS
  if ! enter_root "$work/root" -- HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      ${DEB_BUILD_OPTIONS:+DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS"} \
      ${DEB_BUILD_PROFILES:+DEB_BUILD_PROFILES="$DEB_BUILD_PROFILES"} \
      bash -c "$inside" inside "$arch" "$native" "$tree" "$twice" >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    rm -rf --one-file-system "$work/root"
    fail "the build for $arch failed"
  fi
  if [ "$twice" = 0 ]; then
    find "$work/root/build" -maxdepth 1 -type f -exec mv -f -t build/deb/ {} + || exit 1
    echo "$key_now" >"$work/tree.key"
  elif grep -qxF "reproducible: built in locale de_DE.UTF-8 (Sonntag)" "$work/build.log"; then
    echo "package: $arch packages identical in both builds ($((SECONDS - start)) s)"
  else
    rm -rf --one-file-system "$work/root"
    fail "the second build for $arch did not run in de_DE.UTF-8 (see $work/build.log)"
  fi
  rm -rf --one-file-system "$work/root"
done
