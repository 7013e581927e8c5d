#!/usr/bin/env bash
# testbed.sh [--results FILE]: the package's as-installed tests (debian/tests) under autopkgtest's
# null runner, for the build machine's architecture, in a root made for them and thrown away
# afterwards: a minimal system of the release this script runs in, with the packages of
# `scripts/setup.sh --packages testbed RELEASE` (every locale comes precompiled with locales-all, as
# debian/tests/control declares). The root is made with
# mmdebstrap once (kept as build/testbed/root.tar until the list changes) and unpacked afresh for
# every run. The packages are this release's, in build/deb (scripts/package.sh).
#
# The results: one line a test in FILE ("passed NAME", "failed NAME", "skipped NAME"; "failed WHY"
# where autopkgtest gave no summary), as scripts/legs.sh leaves them for scripts/check.sh. Run it
# in a build environment: bash scripts/env.sh bookworm bash scripts/testbed.sh
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
# Without --results the lines go to a file of the run, so that the exit status still follows them.
mkdir -p build/testbed || exit 1
results_file=$top/build/testbed/results
[ "${1-}" != --results ] || results_file=$2
fail() { echo "testbed: $*" >&2; echo "failed $*" >"$results_file"; exit 1; }
source scripts/host.sh
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
arch=$(dpkg --print-architecture)
state=$top/build/testbed
mkdir -p "$state"

mapfile -t packages < <(bash scripts/setup.sh --packages testbed "$release")
[ ${#packages[@]} -gt 0 ] || fail "no testbed package list for $release"
version=$(bash scripts/release.sh version)
# The packages of this architecture, and wrenkit-dev of armhf, which a test installs beside them
# from the directory WK_CROSS_PACKAGES (autopkgtest's archive holds one architecture of each).
debs=()
for deb in "wrenkit_${version}_$arch.deb" "wrenkit-launcher_${version}_$arch.deb" "wrenkit-dev_${version}_$arch.deb" \
  "wrenkit-system-test_${version}_all.deb"; do
  [ -e "build/deb/$deb" ] || fail "no build/deb/$deb (scripts/package.sh $arch)"
  debs+=("build/deb/$deb")
done
foreign=wrenkit-dev_${version}_armhf.deb
[ -e "build/deb/$foreign" ] || fail "no build/deb/$foreign (scripts/package.sh armhf)"

# --- The root, made when its list or this recipe changes. The .deb of the package that ships
# /usr/bin/test stays in apt's cache (and no other): package-lifecycle reinstalls it while the
# system's test is ours. Without it the test fetches it (apt-get download), which needs the network
# and an archive that still has the root's version: the kept one needs neither.
read -r main_uri security_uri < <(archives)
key=$( { echo "$release $main_uri $security_uri"; printf '%s\n' "${packages[@]}"
  sed -n '/^# --- The root/,/^# --- A run/p' "$0"; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/root.key" 2>/dev/null)" != "$key" ]; then
  rm -f "$state/root.tar" "$state/root.key"
  echo "testbed: making the $release root for the as-installed tests" >&2
  make_root "$release" "$state/root.tar" --variant=apt --architectures="$arch,armhf" \
    --aptopt='APT::Install-Recommends "false"' --include="$(IFS=,; echo "${packages[*]}")" \
    --skip=essential/unlink --skip=cleanup/apt/cache \
    --customize-hook='keep=$(chroot "$1" dpkg-query -S /usr/bin/test | sed -n "1s/: .*//p")
      find "$1/var/cache/apt/archives" -maxdepth 1 -name "*.deb" ! -name "${keep}_*" -delete
      [ -n "$keep" ] && [ -n "$(find "$1/var/cache/apt/archives" -maxdepth 1 -name "${keep}_*.deb")" ]' \
    >"$state/mmdebstrap.log" 2>&1 ||
    { tail -n 20 "$state/mmdebstrap.log" >&2; fail "mmdebstrap could not make the testbed root"; }
  echo "$key" >"$state/root.key"
fi

# --- A run: the root unpacked afresh, the source tree exported beside the package, autopkgtest
# inside; everything of the run is removed afterwards.
run=$state/run
rm -rf --one-file-system "$run" && mkdir -p "$run/root" "$run/in/debs" "$run/out" || exit 1
trap 'rm -rf --one-file-system "$run/root"' EXIT
tar -xf "$state/root.tar" -C "$run/root" || fail "cannot unpack the testbed root"
bash scripts/export_tree.sh "$run/in/source" || fail "cannot export the source tree"
mkdir -p "$run/in/cross" && cp "${debs[@]}" "$run/in/debs/" && cp "build/deb/$foreign" "$run/in/cross/" || exit 1
enter_root "$run/root" "$run/in=/wk/in" "$run/out=/wk/out" -- HOME=/root LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  autopkgtest --summary-file=/wk/out/summary --output-dir=/wk/out/autopkgtest \
  --ignore-restrictions=breaks-testbed --env=WK_CROSS_PACKAGES=/wk/in/cross \
  "${debs[@]/#build\/deb/\/wk\/in\/debs}" /wk/in/source -- null
status=$?
# autopkgtest's summary: "NAME RESULT [DETAILS]" a test. Its exit status 2 means a test was
# skipped: that is a named skip, never a pass.
if [ -s "$run/out/summary" ]; then
  cat "$run/out/summary" >&2
  python3 scripts/results.py autopkgtest "$run/out/summary" "$status" >"$results_file"
else
  fail "autopkgtest gave no summary (exit status $status)"
fi
! grep -q '^failed ' "$results_file"
