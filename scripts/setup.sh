#!/usr/bin/env bash
# Installs what building and testing need on Debian (as root) and generates the locales the tests
# use. Idempotent, and quick when everything is already there.
#   setup.sh                    installs for the running release (/etc/os-release)
#   setup.sh --packages RELEASE prints the package list for RELEASE (bookworm, trixie), one a line;
#                               scripts/debian13.sh makes its environment from it
set -euo pipefail

# packages RELEASE: the list, with the names that differ between releases.
packages() {
  local clang_runtime
  case $1 in
    bookworm) clang_runtime=libclang-rt-14-dev ;;
    trixie) clang_runtime=libclang-rt-dev ;;
    *) echo "setup: unknown release '$1' (bookworm, trixie)" >&2; return 1 ;;
  esac
  printf '%s\n' \
    cmake ninja-build g++ binutils file perl \
    g++-arm-linux-gnueabihf qemu-user \
    libperl-dev libperl-dev:armhf \
    libgtest-dev libgtest-dev:armhf libbenchmark-dev libstdc++6:armhf \
    clang "$clang_runtime" \
    gettext locales mandoc dpkg-dev util-linux mount python3 clang-format strace \
    debhelper crossbuild-essential-armhf lintian reprotest faketime diffoscope-minimal \
    texinfo info install-info qemu-system-arm cpio e2fsprogs
}

if [ "${1-}" = --packages ]; then
  packages "${2:?setup: --packages RELEASE}"
  exit
fi

release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
mapfile -t list < <(packages "$release")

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

# Locales the tests run in; C.UTF-8 is built in.
have=$(locale -a)
for wanted in zh_CN:GB18030:zh_CN.gb18030 de_DE:UTF-8:de_DE.utf8 fr_FR:UTF-8:fr_FR.utf8 en_US:UTF-8:en_US.utf8; do
  IFS=: read -r input charset name <<<"$wanted"
  if ! grep -qx "$name" <<<"$have"; then
    echo "setup: generating locale $input.$charset"
    localedef -i "$input" -f "$charset" "$input.$charset" || echo "setup: could not generate $input.$charset" >&2
  fi
done
