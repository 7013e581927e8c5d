#!/usr/bin/env bash
# bash-root.sh ARCH DIR: the release's bash for ARCH, its loadable-builtin headers and the terminal
# library it needs, extracted into DIR/root (DIR/root/usr/include/bash, DIR/root/bin/bash), for
# building the loadable against that architecture's own headers and running it under an
# emulator. The build environments hold bash and bash-builtins of the build machine only (bash
# is Essential there, and bash-builtins of two architectures conflict), so these are copies,
# fetched with apt-get download and extracted with dpkg-deb. Made again only when the
# architecture's versions change.
set -euo pipefail
arch=${1:?usage: bash-root.sh ARCH DIR} dir=${2:?usage: bash-root.sh ARCH DIR}
packages=(bash bash-builtins libtinfo6)
wanted=$(for p in "${packages[@]}"; do apt-cache policy "$p:$arch" | awk -v p="$p" '/Candidate:/ { print p, $2 }'; done)
[ "$(wc -l <<<"$wanted")" = ${#packages[@]} ] && ! grep -q '(none)' <<<"$wanted" \
  || { echo "bash-root: no candidate for every one of ${packages[*]} on $arch" >&2; exit 1; }
if [ -f "$dir/versions" ] && [ "$(cat "$dir/versions")" = "$wanted" ] && [ -x "$dir/root/bin/bash" ]; then
  exit 0
fi
rm -rf "$dir"
mkdir -p "$dir/debs" "$dir/root"
trap 'rm -rf "$dir"' ERR INT TERM
# The archive's name may fail to resolve for a moment: a few tries before giving up.
for try in 1 2 3 4; do
  (cd "$dir/debs" && apt-get download -q -o Acquire::Retries=3 -o APT::Sandbox::User=root \
    "${packages[@]/%/:$arch}" >&2) && break
  [ "$try" -lt 4 ] || exit 1
  sleep $((try * 5))
done
for deb in "$dir"/debs/*.deb; do dpkg-deb -x "$deb" "$dir/root"; done
# Merged /usr: the interpreter path of scripts is /bin/bash in either layout.
if [ ! -e "$dir/root/bin/bash" ] && [ -x "$dir/root/usr/bin/bash" ]; then
  mkdir -p "$dir/root/bin" && ln -s ../usr/bin/bash "$dir/root/bin/bash"
fi
rm -rf "$dir/debs"
printf '%s\n' "$wanted" >"$dir/versions"
