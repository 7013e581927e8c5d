#!/usr/bin/env bash
# debian13.sh COMMAND [ARG...]: runs COMMAND (as root) in a Debian 13 "trixie" build environment,
# in this tree (bound onto itself at the same path), and exits with its status. The environment
# is made with mmdebstrap from Debian's own packages, with armhf as a foreign architecture and
# what scripts/setup.sh installs for trixie, and is kept for the next run; it is made again when
# its recipe changes, packages that join the list are installed, and it is upgraded when the
# archive's versions change.
#
# Where things are: the environment's root is build/debian13/root (WK_DEBIAN13_ROOT names one
# that this script made elsewhere, to share it between checkouts); inside, build/ is the outside
# build/debian13/build, so Debian 13's trees and packages never mix with Debian 12's.
#
# Entering: a private mount and PID namespace (as real root, so that the tests which need mount
# namespaces, chown and setpriv run as on the host), the root bound onto itself (so that / is a
# mount point inside), the tree, /proc, /sys, a /dev of its own with a devpts instance, and a tmpfs
# /tmp; then chroot. Every mount dies with the namespace: nothing stays mounted on the host, and
# no bind mount under build/ can be followed by a later rm -rf.
#
# Inside, WK_DEBIAN13=1 is set, and WK_FORMAT_CHECK=OFF: Debian 12's clang-format is the
# reference for the format check, which a newer one may disagree with.
set -euo pipefail
export LC_ALL=C  # one order for the sorted package lists, whoever runs this
cd "$(dirname "$0")/.."
top=$PWD
release=trixie

say() { printf 'debian13: %s\n' "$*" >&2; }
fail() { say "$*"; exit 1; }

[ $# -gt 0 ] || fail "usage: scripts/debian13.sh COMMAND [ARG...]"
[ "$(id -u)" = 0 ] || fail "needs root (mmdebstrap, mount and chroot)"
[ "${WK_DEBIAN13-}" != 1 ] || fail "already inside the Debian 13 environment"

state=$top/build/debian13
root=${WK_DEBIAN13_ROOT:-$state/root}
builds=$state/build
mkdir -p "$builds" "$(dirname "$root")"
root=$(realpath -m "$root")
# Bumped when the way the environment is made changes in a way the package list does not show.
recipe=1

# --- The archive: the addresses the machine's apt configuration names for the running release's
# main and security archives (deb822 .sources and one-line .list files).
host_release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
[ -n "$host_release" ] || fail "no VERSION_CODENAME in /etc/os-release"
uris_for() {  # SUITE...: the URIs of enabled deb sources that carry one of SUITE
  local suites=" $* "
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk -v suites="$suites" 'BEGIN { RS = "" }
        {
          types = uris = have = ""; enabled = 1
          n = split($0, lines, "\n")
          for (i = 1; i <= n; i++) {
            line = lines[i]
            if (line ~ /^#/) continue
            if (match(line, /^[A-Za-z-]+:/)) {
              key = tolower(substr(line, 1, RLENGTH - 1)); value = substr(line, RLENGTH + 1)
            } else value = line
            if (key == "types") types = types " " value
            else if (key == "uris") uris = uris " " value
            else if (key == "enabled" && value ~ /no/) enabled = 0
            else if (key == "suites") {
              m = split(value, words, /[ \t]+/)
              for (j = 1; j <= m; j++) if (words[j] != "" && index(suites, " " words[j] " ")) have = 1
            }
          }
          if (enabled && have && (" " types " ") ~ /[ \t]deb[ \t]/) {
            m = split(uris, words, /[ \t]+/)
            for (j = 1; j <= m; j++) if (words[j] != "") print words[j]
          }
        }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      sed -E 's/\[[^]]*\]//' "$file" | awk -v suites="$suites" \
        '$1 == "deb" && index(suites, " " $3 " ") { print $2 }'
    done
  } | sed 's,/*$,,' | awk '!seen[$0]++'
}
main_uri=$(uris_for "$host_release" | head -n 1)
security_uri=$(uris_for "$host_release-security" "$host_release/updates" | head -n 1)
[ -n "$main_uri" ] || fail "no deb source for $host_release in the apt configuration"
[ -n "$security_uri" ] || fail "no deb source for $host_release-security in the apt configuration"
sources=(
  "deb $main_uri $release main"
  "deb $main_uri $release-updates main"
  "deb $security_uri $release-security main"
)

# --- What the environment holds: scripts/setup.sh's list for trixie, and what the Debian 13 runs
# need beyond it. Recommends are never installed: qemu-user's would register the emulator with
# the host kernel.
mapfile -t packages < <(bash scripts/setup.sh --packages "$release")
[ ${#packages[@]} -gt 0 ] || fail "no package list for $release"
packages+=(crossbuild-essential-armhf libperl-dev libperl-dev:armhf qemu-user qemu-system-arm)
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
native=$(dpkg --print-architecture)
# Written last when the environment is made: the recipe it was made by.
made_file=$root/var/lib/wk-debian13/recipe

# enter ROOT COMMAND [ARG...]: runs COMMAND in the environment at ROOT.
enter() {
  local at=$1
  shift
  # The variables handed in: a clean environment, and this project's own settings.
  local -a environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    TERM="${TERM:-dumb}" WK_DEBIAN13=1 WK_FORMAT_CHECK=OFF)
  local name
  for name in $(compgen -e); do
    case $name in WK_DEBIAN13* | WK_FORMAT_CHECK) ;; WK_*) environment+=("$name=${!name}") ;; esac
  done
  unshare --mount --pid --fork --propagation private -- bash -euc '
    at=$1 top=$2 builds=$3; shift 3
    mount --bind "$at" "$at"
    # /tmp and /run first: the tree may itself lie below /tmp (as a fresh clone there does).
    mount -t tmpfs -o mode=1777 tmp "$at/tmp"
    mount -t tmpfs -o mode=755 run "$at/run"
    mkdir -p "$at$top"
    mount --bind "$top" "$at$top"
    mount --bind "$builds" "$at$top/build"
    mount -t proc proc "$at/proc"
    mount -t sysfs -o ro sysfs "$at/sys"
    mount -t tmpfs -o mode=755,size=64m dev "$at/dev"
    for node in null zero full random urandom tty; do
      touch "$at/dev/$node"
      mount --bind "/dev/$node" "$at/dev/$node"
    done
    mkdir "$at/dev/pts" "$at/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$at/dev/pts"
    ln -s pts/ptmx "$at/dev/ptmx"
    mount -t tmpfs -o mode=1777 shm "$at/dev/shm"
    ln -s /proc/self/fd "$at/dev/fd"
    ln -s /proc/self/fd/0 "$at/dev/stdin"
    ln -s /proc/self/fd/1 "$at/dev/stdout"
    ln -s /proc/self/fd/2 "$at/dev/stderr"
    if [ -e /etc/resolv.conf ]; then
      rm -f "$at/etc/resolv.conf" && touch "$at/etc/resolv.conf"
      mount --bind -o ro /etc/resolv.conf "$at/etc/resolv.conf"
    fi
    exec chroot "$at" /usr/bin/env -i "$@"
  ' enter "$at" "$top" "$builds" "${environment[@]}" /bin/bash -c 'cd "$1" && shift && "$@"; exit $?' \
    enter "$top" "$@"
}

# archive_dates: the Date of each suite's InRelease file, one "SUITE DATE" line a suite.
archive_dates() {
  local source uri suite file
  file=$(mktemp)
  for source in "${sources[@]}"; do
    read -r _ uri suite _ <<<"$source"
    /usr/lib/apt/apt-helper -q download-file "$uri/dists/$suite/InRelease" "$file" >/dev/null 2>&1 ||
      { rm -f "$file"; return 1; }
    echo "$suite $(sed -n 's/^Date: //p' "$file")"
  done
  rm -f "$file"
}
dates_file=$root/var/lib/wk-debian13/archive-dates

# missing_packages: the wanted packages that the environment's package database does not show
# installed (multi-arch packages are listed with their architecture, others without).
missing_packages() {
  local installed
  installed=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${binary:Package} ${db:Status-Abbrev}\n' |
    awk '$2 == "ii" { print $1 }')
  for package in "${packages[@]}"; do
    grep -qxF -e "$package" -e "$package:$native" <<<"$installed" || echo "$package"
  done
}

# freshness: 0 when the environment is up to date; 1 when it must be made (again: there is none,
# or its recipe, sources or architectures changed); 3 when wanted packages are missing, which
# installing them gives as making it again would; 2 when the archive has changed since it was
# made or last upgraded. Packages that left the list stay until it is made again: checkouts that
# share one environment may want a little more or less. WK_DEBIAN13_REFRESH=0 leaves the archive
# unasked.
freshness() {
  if [ "$(cat "$made_file" 2>/dev/null)" != "$recipe" ] ||
    [ "$(grep -v '^$' "$root/etc/apt/sources.list")" != "$(printf '%s\n' "${sources[@]}")" ] ||
    [ "$(cat "$root/var/lib/dpkg/arch")" != "$(printf '%s\n' "$native" armhf)" ]; then
    say "no environment, or its recipe, sources or architectures changed"
    return 1
  fi
  added=$(missing_packages)
  [ -z "$added" ] || { say "packages joined the list: "$added; return 3; }
  [ "${WK_DEBIAN13_REFRESH-1}" != 0 ] || return 0
  if ! dates=$(archive_dates); then
    say "could not ask the archive; using the environment as it is"
    return 0
  fi
  [ "$dates" = "$(cat "$dates_file" 2>/dev/null)" ] || { say "the archive changed"; return 2; }
}

# add_packages: installs the packages that joined the list.
add_packages() {
  enter "$root" bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@"' \
    add $added >&2 || fail "installing $added failed"
}

# upgrade: brings the environment to the archive's versions, as making it again would.
upgrade() {
  enter "$root" bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get dist-upgrade -y -q' >&2 ||
    fail "upgrading the environment failed"
  echo "$dates" >"$dates_file"
}

make_environment() {
  local new=$root.new start=$SECONDS before after
  say "making the $release environment in $root"
  dates=$(archive_dates) || fail "cannot reach the archive"
  rm -rf "$new" "$root.old"
  before=$(ls /proc/sys/fs/binfmt_misc 2>/dev/null || true)
  # In a mount namespace of its own, so that whatever mmdebstrap mounts dies with it.
  unshare --mount --propagation private -- mmdebstrap --mode=root --variant=apt \
    --architectures="$native,armhf" --aptopt='APT::Install-Recommends "false"' \
    --include="$(IFS=,; echo "${packages[*]}")" \
    "$release" "$new" "${sources[@]}" >&2 || fail "mmdebstrap failed"
  after=$(ls /proc/sys/fs/binfmt_misc 2>/dev/null || true)
  [ "$before" = "$after" ] || fail "installing changed the host's binfmt_misc registrations"
  # The test locales, by the same script that makes them on Debian 12; it must find every
  # package there already.
  local output
  output=$(enter "$new" bash scripts/setup.sh 2>&1) || { echo "$output" >&2; fail "setup.sh failed inside"; }
  echo "$output" >&2
  ! grep -q '^setup: installing' <<<"$output" || fail "setup.sh inside found packages missing"
  mkdir -p "$new/var/lib/wk-debian13"
  echo "$dates" >"$new/var/lib/wk-debian13/archive-dates"
  echo "$recipe" >"$new/var/lib/wk-debian13/recipe"
  [ ! -e "$root" ] || mv "$root" "$root.old"
  mv "$new" "$root"
  rm -rf "$root.old"
  say "made in $((SECONDS - start)) s"
}

# One check (and make) at a time. Whoever is inside holds the environment's lock shared; making
# it again (which removes the old root) waits until they have all left, while installing added
# packages or upgrading does not (as on a host, where builds run on during an upgrade). The check
# lock is taken first and never held by anyone inside, so the two cannot deadlock.
exec 8>"$root.check" 9>"$root.lock"
flock -x 8
freshness && fresh=0 || fresh=$?
case $fresh in
  1) flock -x 9; make_environment ;;
  2) upgrade ;;
  3) add_packages ;;
esac
flock -s 9
exec 8>&-

enter "$root" "$@"
