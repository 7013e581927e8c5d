#!/usr/bin/env bash
# The packages of the Debian build for one architecture: their metadata, their file lists, the
# programs run from a temporary root that they were unpacked into, the object module and its
# pkg-config module, and the order of the versions that the release builds carry.
# Usage: package.sh DEB_DIR VERSION ARCHITECTURE MULTIARCH
set -uo pipefail
dir=$1 version=$2 arch=$3 multiarch=$4
export LC_ALL=C  # the tools' reports, as read below
source "$(dirname "$0")/../tree.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

program=$dir/wrenkit_${version}_$arch.deb
launcher=$dir/wrenkit-launcher_${version}_$arch.deb
dev=$dir/wrenkit-dev_${version}_$arch.deb
dev_debug=$dir/wrenkit-dev-dbgsym_${version}_$arch.deb
system=$dir/wrenkit-system-test_${version}_all.deb
for deb in "$program" "$launcher" "$dev" "$dev_debug" "$system"; do
  [ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
done
echo "packages: $program and the others of $version"

# field DEB NAME: a field of the package's control file.
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$program" Architecture)" = "$arch" ] || fail "wrenkit: Architecture $(field "$program" Architecture)"
# test, [ and the loadable builtin need the C library alone (so the system's test and [ of
# wrenkit-system-test pull in nothing more); the launcher, in a package of its own, the Perl library.
depends=$(field "$program" Depends)
[[ "$depends" =~ ^libc6\ \(\>=\ [^\)]*\)$ ]] || fail "wrenkit: Depends is more than the C library: $depends"
[ "$(field "$program" Recommends)" = wrenkit-launcher ] || fail "wrenkit: Recommends: $(field "$program" Recommends)"
launcher_depends=$(field "$launcher" Depends)
grep -Eq '(^|, )libperl[0-9][0-9.]*( \(>= [0-9][^)]*\))?(,|$)' <<<"$launcher_depends" ||
  fail "wrenkit-launcher: Depends lacks the Perl library: $launcher_depends"
# The launcher left wrenkit in 0.2.0: the bound sits below every build of 0.2.0 (their release
# suffix "~debNNuM" sorts below the plain version) and above every build before it.
for relation in Breaks Replaces; do
  [ "$(field "$launcher" "$relation")" = 'wrenkit (<< 0.2.0~)' ] ||
    fail "wrenkit-launcher: $relation: $(field "$launcher" "$relation")"
done
for older in 0.1.0~deb12u1 0.1.0~deb13u1 0.1.0; do
  dpkg --compare-versions "$older" lt 0.2.0~ || fail "$older is not below the launcher's bound 0.2.0~"
done
dpkg --compare-versions "$version" ge 0.2.0~ || fail "this build, $version, is below the launcher's bound 0.2.0~"
[ "$(field "$dev" Multi-Arch)" = same ] || fail "wrenkit-dev: Multi-Arch: $(field "$dev" Multi-Arch)"
[ "$(field "$dev" Section)" = libdevel ] || fail "wrenkit-dev: Section: $(field "$dev" Section)"
[ "$(field "$system" Architecture)" = all ] || fail "wrenkit-system-test: Architecture: $(field "$system" Architecture)"
[ "$(field "$system" Depends)" = "wrenkit (>= $version), wrenkit (<< $version.1~)" ] ||
  fail "wrenkit-system-test: Depends: $(field "$system" Depends) (wants wrenkit of its own version)"

# Only the opt-in package diverts anything, and it has a script for each step of dpkg.
for deb in "$program" "$dev"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO --wildcards './*inst' './*rm' 2>/dev/null)
  ! grep -q dpkg-divert <<<"$scripts" || fail "${deb##*/}: a maintainer script diverts files"
done
controls=$(dpkg-deb --ctrl-tarfile "$system" | tar -t)
for script in preinst postinst prerm postrm; do
  grep -qx "\./$script" <<<"$controls" || fail "wrenkit-system-test: no $script"
done

# The file lists: path and mode of everything shipped, owned by root.
# expect DEB MODE PATH...: each PATH (a literal path) is in DEB with MODE.
expect() {
  local deb=$1 mode=$2 path listing
  shift 2
  listing=$(dpkg-deb -c "$deb" | awk '$2 == "root/root" { print $1, $6 }')
  for path in "$@"; do
    grep -qxF -e "$mode ./$path" <<<"$listing" || fail "${deb##*/}: not shipped as $mode root/root: /$path"
  done
}
expect "$program" -rwxr-xr-x usr/lib/wrenkit/bin/test 'usr/lib/wrenkit/bin/['
# The catalogue of every language the source tree lists, and no other.
mapfile -t catalogues < <(grep -v '^#' "$top/po/LINGUAS" | sed 's|.*|usr/share/locale/&/LC_MESSAGES/wrenkit.mo|')
expect "$program" -rw-r--r-- "${catalogues[@]}"
shipped=$(dpkg-deb -c "$program" | awk '$6 ~ /^\.\/usr\/share\/locale\/.*\.mo$/ { print substr($6, 3) }' | sort)
[ "$shipped" = "$(printf '%s\n' "${catalogues[@]}" | sort)" ] ||
  fail "wrenkit: the catalogues shipped are not the ${#catalogues[@]} of po/LINGUAS: $(echo $shipped)"
# The loadable is read by the shell's dynamic loader, never run: a shared object's mode.
expect "$program" -rw-r--r-- usr/lib/bash/wrenkit usr/share/info/wrenkit.info.gz \
  usr/share/man/man1/{test.1wrenkit,'[.1wrenkit'}.gz usr/share/doc/wrenkit/{copyright,changelog.gz,README.Debian}
expect "$launcher" -rwxr-xr-x usr/bin/launcher
expect "$launcher" -rw-r--r-- usr/share/man/man1/launcher.1.gz
expect "$dev" -rw-r--r-- "usr/lib/$multiarch/wrenkit/daemon.o" "usr/lib/$multiarch/pkgconfig/wrenkit-daemon.pc" \
  usr/share/man/man3/daemon.3wrenkit.gz
others=$(dpkg-deb -c "$system" | awk '$1 !~ /^d/ && $6 !~ /^\.\/usr\/share\/doc\/wrenkit-system-test\// { print $6 }')
[ -z "$others" ] || fail "wrenkit-system-test ships files: $others"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for deb in "$program" "$launcher" "$dev" "$dev_debug"; do dpkg-deb -x "$deb" "$root" || exit 1; done

case $arch in
  armhf) machine=ARM ;;
  amd64) machine='Advanced Micro Devices X86-64' ;;
  *) machine='' ;;
esac
object=$root/usr/lib/$multiarch/wrenkit/daemon.o
for file in usr/lib/wrenkit/bin/test 'usr/lib/wrenkit/bin/[' usr/lib/bash/wrenkit usr/bin/launcher \
  "usr/lib/$multiarch/wrenkit/daemon.o"; do
  got=$(readelf -h "$root/$file" | sed -n 's/^ *Machine: *//p')
  [ -z "$machine" ] || [ "$got" = "$machine" ] || fail "/$file is built for $got, not $arch"
done
readelf -h "$object" 2>/dev/null | grep -q 'Type: *REL' || fail "daemon.o is not a relocatable object"
readelf -sW "$object" 2>/dev/null | grep -Eq ' FUNC +GLOBAL +DEFAULT +[0-9]+ daemon$' ||
  fail "daemon.o does not define the routine daemon"
# Its debug information is in the debug-symbol package, at the path of its build ID.
! readelf -SW "$object" | grep -q ' \.debug_info ' || fail "daemon.o still has its debug information"
id=$(LC_ALL=C readelf -n "$object" 2>/dev/null | sed -n 's/^ *Build ID: //p')
debug=$root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
[ -n "$id" ] && readelf -SW "$debug" 2>/dev/null | grep -q ' \.debug_info ' ||
  fail "no debug information for daemon.o (build ID '$id') in the debug-symbol package"
# The pkg-config module names the object of this architecture, at its installed path.
libs=$(pkg-config --with-path="$root/usr/lib/$multiarch/pkgconfig" --libs wrenkit-daemon 2>&1 | sed "s/ *$//")
[ "$libs" = "/usr/lib/$multiarch/wrenkit/daemon.o" ] || fail "pkg-config --libs wrenkit-daemon: $libs"

# run EXPECTED_STATUS EXPECTED_OUTPUT PROGRAM ARGS...: standard error stays empty.
run() {
  local want_status=$1 want_out=$2 program=$3 out err status
  shift 3
  err=$(mktemp)
  out=$($WK_EMULATOR "$root/$program" "$@" 2>"$err")
  status=$?
  if [ "$status" -ne "$want_status" ] || [ "$out" != "$want_out" ] || [ -s "$err" ]; then
    fail "$program $*: status $status (want $want_status), output '$out' (want '$want_out'), errors: $(cat "$err")"
  fi
  rm -f "$err"
}
run 0 '' usr/lib/wrenkit/bin/test 1 -lt 2
run 1 '' usr/lib/wrenkit/bin/test abc = abd
run 0 '' usr/lib/wrenkit/bin/test -l hello -eq 5
run 0 '' 'usr/lib/wrenkit/bin/[' -l hello -eq 5 ']'
run 1 '' 'usr/lib/wrenkit/bin/[' ']'
run 3 'launched' usr/bin/launcher -e 'print "launched\n"; exit 3'
# An extension reached through the dynamic loader that the launcher registers.
run 0 '7' usr/bin/launcher -MPOSIX -e 'print POSIX::floor(7.5), "\n"'

# The packaged loadable in the build machine's bash (another architecture's runs in its own trees).
if unless emulated "the packaged loadable builtin in bash ($arch)"; then
  got=$(bash -c 'enable -f "$1" test [ && type -t [ && [ 1 -eq x ]' - "$root/usr/lib/bash/wrenkit" 2>&1)
  [ "$got" = $'builtin\n-: line 1: [: invalid integer \'x\'' ] || fail "the packaged loadable: $got"
fi

# The manual pages, where man finds them under the names the README gives.
for page in '1wrenkit test' '1wrenkit [' '1 launcher' '3wrenkit daemon'; do
  found=$(MANPATH=$root/usr/share/man man -w $page 2>&1)
  [ -f "$found" ] || fail "man $page: $found"
done

# The packaged manual, as info shows it.
bash "$(dirname "$0")/info_manual.sh" "$root" || fail "the packaged manual (above)"

# The packaged catalogue, in the place the package puts it, serves the packaged program.
if when root 'the packaged catalogue (a private mount namespace)' &&
  when locales 'the packaged catalogue (de_DE.UTF-8)' && installed de_DE.UTF-8; then
  got=$(unshare -m bash -c '
    mount --make-rprivate / && mount --bind "$1/usr/share/locale" /usr/share/locale || exit 1
    shift
    env -u LANGUAGE LC_ALL=de_DE.UTF-8 "$@" 2>&1' - "$root" $WK_EMULATOR "$root/usr/lib/wrenkit/bin/test" 1 -eq x)
  [[ "$got" == *": ungültige Ganzzahl „x“" ]] || fail "packaged catalogue not used: $got"
fi

# A clean build: nothing of the build machine's own set-up (such as files in /usr/local) tainted
# it. Debian 12's merged /usr, made by aliased directories, is every Debian 12 system's.
buildinfo=$dir/wrenkit_${version}_$arch.buildinfo
if [ -f "$buildinfo" ]; then
  taints=$(sed -n '/^Build-Tainted-By:/,/^[^ ]/{/^ /p}' "$buildinfo" | tr -d ' ' | grep -vx merged-usr-via-aliased-dirs)
  [ -z "$taints" ] || fail "${buildinfo##*/}: Build-Tainted-By: $(echo $taints)"
else
  fail "no $buildinfo"
fi

# The versions of the release builds: Debian 12's below Debian 13's, both below the tree's own, so
# that an upgrade of the system upgrades the package and a later plain release replaces both.
base=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
for number in 12 13; do
  printf 'ID=debian\nVERSION_ID="%s"\nVERSION_CODENAME=release%s\n' "$number" "$number" >"$root/os-release-$number"
  release_version[number]=$(WK_OS_RELEASE=$root/os-release-$number bash "$top/scripts/release.sh" version)
done
if dpkg --compare-versions "${release_version[12]}" lt "${release_version[13]}" &&
  dpkg --compare-versions "${release_version[13]}" lt "$base"; then
  echo "versions: ${release_version[12]} < ${release_version[13]} < $base"
else
  fail "versions out of order: ${release_version[12]}, ${release_version[13]}, $base"
fi

failures=$((failures + skip_failures))
[ "$failures" -eq 0 ] || exit 1
echo "packages of $version for $arch checked"
