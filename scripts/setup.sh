#!/usr/bin/env bash
# Every package list of the project, and the set-up of a Debian system to build and test on.
#   setup.sh                          installs the build list of the running release (/etc/os-release)
#                                     with armhf as a foreign architecture, and puts the test locales
#                                     in /etc/locale.gen; run as root. The environments of
#                                     scripts/env.sh run it once when they are made. On a machine of
#                                     your own it is optional: the README's commands never run it there.
#   setup.sh --packages LIST [RELEASE] prints a list, one package a line:
#     host                            what the README's commands install on the machine itself
#     build RELEASE                   a build environment of RELEASE (bookworm, trixie)
#     guest RELEASE                   the real-kernel guest's root file system, for debootstrap
#                                     (armhf; scripts/check-system.sh adds the Perl library and
#                                     fetches the kernel)
#     testbed RELEASE                 the throw-away root of the as-installed tests on the build
#                                     machine's architecture (scripts/testbed.sh)
set -euo pipefail

# What the machine itself needs to make and enter the environments: mmdebstrap and git, and mount,
# with which mmdebstrap and scripts/env.sh mount file systems (every Debian system but a minimal
# root has it; it is listed so that one works too).
host_packages() {
  printf '%s\n' mmdebstrap git mount
}

build_packages() {  # RELEASE
  # static_emulator: a statically linked qemu-arm, which the real-kernel guest's second stage runs
  # under (scripts/check-system.sh); Debian 13's qemu-user is linked so itself.
  local clang_runtime static_emulator
  case $1 in
    bookworm) clang_runtime=libclang-rt-14-dev static_emulator=qemu-user-static ;;
    trixie) clang_runtime=libclang-rt-dev static_emulator= ;;
    *) echo "setup: unknown release '$1' (bookworm, trixie)" >&2; return 1 ;;
  esac
  printf '%s\n' \
    build-essential cmake ninja-build g++ binutils file perl git ca-certificates \
    g++-arm-linux-gnueabihf crossbuild-essential-armhf qemu-user $static_emulator \
    libperl-dev libperl-dev:armhf \
    libgtest-dev libgtest-dev:armhf libbenchmark-dev libstdc++6:armhf bash-builtins \
    clang "$clang_runtime" \
    gettext locales mandoc groff-base dpkg-dev util-linux mount python3 clang-format strace tmux \
    debhelper lintian reprotest faketime diffoscope-minimal pkgconf \
    texinfo info install-info qemu-system-arm cpio e2fsprogs xz-utils debootstrap kmod mmdebstrap ccache
}

# The as-installed tests (debian/tests) under autopkgtest, which needs dpkg-dev in the testbed; the
# tests' own dependencies (a C compiler and pkg-config for the daemon object, python3 for a socket
# fixture and the catalogues' reader, strace to trace dpkg, bash's headers for the drivers'
# spawner); every locale precompiled, which the tests declare (locales-all): the testbeds generate
# none. The guest has these too.
as_installed_packages() {  # RELEASE
  case $1 in bookworm | trixie) ;; *) echo "setup: unknown release '$1' (bookworm, trixie)" >&2; return 1 ;; esac
  printf '%s\n' autopkgtest dpkg-dev gcc libc6-dev python3-minimal locales-all strace pkgconf bash-builtins
}

# The testbed on the build machine also cross-links for armhf (armhf is a foreign architecture
# there): the cross compiler, the armhf C library and pkg-config (wrenkit-dev:armhf needs them).
testbed_packages() {  # RELEASE
  as_installed_packages "$1" || return
  printf "%s\n" gcc-arm-linux-gnueabihf libc6-dev:armhf pkgconf:armhf
}

# The guest runs the armhf-system tree, then the as-installed tests. Its base (debootstrap's
# minbase: the Essential and required packages) has the core tools, setpriv, unshare and script,
# the C++ runtime of the test programs, and gzip, through which localedef reads the compressed
# character maps when a test makes a locale. Listed is only what the base lacks: the Perl
# library's modules and programs (prove, json_pp), ctest to run the tests, and the locale sources
# and character maps (locales); the as-installed tests' list brings python3 for a socket fixture
# and every locale precompiled (locales-all): the guest generates none. The Perl library the
# launcher links is added by scripts/check-system.sh: it is the one the release's libperl-dev
# names.
guest_packages() {  # RELEASE
  as_installed_packages "$1" || return
  printf '%s\n' perl cmake locales
  # Debian 12's init-system-helpers depends on usr-is-merged, which debootstrap merges /usr
  # without: apt would find the system broken and install nothing.
  [ "$1" != bookworm ] || echo usr-is-merged
}

if [ "${1-}" = --packages ]; then
  case ${2-} in
    host) host_packages ;;
    build) build_packages "${3:?setup: --packages build RELEASE}" ;;
    guest) guest_packages "${3:?setup: --packages guest RELEASE}" ;;
    testbed) testbed_packages "${3:?setup: --packages testbed RELEASE}" ;;
    *) echo "setup: --packages host | build RELEASE | guest RELEASE | testbed RELEASE" >&2; exit 2 ;;
  esac
  exit
fi

[ "$(id -u)" = 0 ] || { echo "setup: run as root" >&2; exit 1; }
release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
mapfile -t list < <(build_packages "$release")

if ! dpkg --print-foreign-architectures | grep -qx armhf; then
  dpkg --add-architecture armhf
fi

native=$(dpkg --print-architecture)
installed=$(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n' 2>/dev/null | awk '$2 == "ii" { print $1 }')
missing=()
for package in "${list[@]}"; do
  # Multi-arch packages are listed with their architecture, others without.
  if ! grep -qxF -e "$package" -e "$package:$native" <<<"$installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The locales the tests run in (C.UTF-8 is built in), listed in /etc/locale.gen so that the
# locales package makes them again whenever it rebuilds the archive (as a C library upgrade does),
# and made now where missing.
while read -r entry; do
  grep -qxF "$entry" /etc/locale.gen 2>/dev/null && continue
  echo "setup: adding $entry to /etc/locale.gen"
  echo "$entry" >>/etc/locale.gen
done < <(grep -v '^#' "$(dirname "$0")/test-locales.gen")
locale-gen --keep-existing
