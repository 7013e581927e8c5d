#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (as root) and generates the locales the
# tests use. Idempotent, and quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ binutils file perl
  g++-arm-linux-gnueabihf qemu-user
  libperl-dev libperl-dev:armhf
  libgtest-dev libgtest-dev:armhf libbenchmark-dev libstdc++6:armhf
  clang libclang-rt-14-dev
  gettext locales mandoc dpkg-dev util-linux mount python3 clang-format strace
  debhelper crossbuild-essential-armhf lintian reprotest faketime diffoscope-minimal
  texinfo info install-info qemu-system-arm cpio e2fsprogs
)

if ! dpkg --print-foreign-architectures | grep -qx armhf; then
  dpkg --add-architecture armhf
fi

native=$(dpkg --print-architecture)
installed=$(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n' 2>/dev/null | awk '$2 == "ii" { print $1 }')
missing=()
for package in "${packages[@]}"; do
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
