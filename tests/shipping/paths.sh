#!/usr/bin/env bash
# No file of the packages that a build's upload record lists lies at a path that a package of the
# release ships for the build's architecture, as the release's Contents index (main, the
# architecture's and "all") lists them. The indexes are fetched from the archive that apt's
# sources name, kept in CACHE_DIR while the archive's InRelease stays the same.
#
# apt-file would fetch them with apt's lists, but the archive this project's machines reach serves
# Contents files that differ from the ones its InRelease names, and apt then fails the whole
# update; they are fetched here without apt, and a difference is reported, not fatal: a path that
# another package ships is found in any recent index.
# Usage: paths.sh ARCHITECTURE CHANGES CACHE_DIR
set -uo pipefail
arch=$1 changes=$2 cache=$3
[ -f "$changes" ] || { echo "FAIL: no $changes"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # apt's downloader writes as its own user where it can

mapfile -t debs < <(sed -n '/^Files:/,/^[^ ]/s/^ .* \([^ ]*\.deb\)$/\1/p' "$changes")
[ ${#debs[@]} -gt 0 ] || { echo "FAIL: $changes lists no package"; exit 1; }
for deb in "${debs[@]}"; do
  dpkg-deb -c "$(dirname "$changes")/$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }'
done | sort -u >"$work/paths"

release=$(. /etc/os-release && echo "$VERSION_CODENAME")
# The archive as the project's scripts find it in apt's sources.
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
source "$top/scripts/host.sh"
read -r uri _ < <(archives) && [ -n "$uri" ] || fail "no Debian archive in apt's sources"
fetch() {  # URL FILE
  /usr/lib/apt/apt-helper -q download-file "$1" "$2" >"$work/fetch.log" 2>&1 ||
    { cat "$work/fetch.log"; echo "FAIL: cannot fetch $1"; exit 1; }
}
fetch "$uri/dists/$release/InRelease" "$work/InRelease"
key=$(sha256sum <"$work/InRelease" | cut -d' ' -f1)
mkdir -p "$cache"
indexes=()
for name in "Contents-$arch.gz" Contents-all.gz; do
  file=$cache/$release-$name
  if [ "$(cat "$file.key" 2>/dev/null)" != "$key" ]; then
    fetch "$uri/dists/$release/main/$name" "$file"
    echo "$key" >"$file.key"
  fi
  named=$(awk -v file="main/$name" '$3 == file { print $1; exit }' "$work/InRelease")
  got=$(sha256sum <"$file" | cut -d' ' -f1)
  [ "$got" = "$named" ] || echo "note: main/$name differs from the one InRelease names (searched as served)"
  indexes+=("$file")
done

# The index lines are "PATH  SECTION/PACKAGE,...": the path is all but the last field.
zcat "${indexes[@]}" | awk 'NR == FNR { ours[$0]; next }
  { path = $0; sub(/[ \t]+[^ \t]+$/, "", path); if (path in ours) print }' "$work/paths" - >"$work/found"
if [ -s "$work/found" ]; then
  echo "FAIL: paths that packages of the release ship too:"
  cat "$work/found"
  exit 1
fi
echo "none of the $(wc -l <"$work/paths") paths of ${debs[*]} is in $release's Contents index ($arch, all)"
