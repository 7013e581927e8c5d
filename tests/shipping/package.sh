#!/usr/bin/env bash
# A package of the Debian build: its metadata, its file list, and its programs run from a
# temporary root that it was unpacked into.
# Usage: package.sh DEB ARCHITECTURE LIBDIR
set -uo pipefail
deb=$1 arch=$2 libdir=$3
source "$(dirname "$0")/../tree.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
echo "package: $deb"

info=$(dpkg-deb --info "$deb") || exit 1
field() { sed -n "s/^ $1: //p" <<<"$info"; }
[ "$(field Package)" = wrenkit ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), expected $arch"
depends=$(field Depends)
grep -Eq '(^|, )libc6( |,|$)' <<<"$depends" || fail "Depends lacks libc6: $depends"
grep -Eq '(^|, )libperl[0-9][0-9.]*( \(>= [0-9][^)]*\))?(,|$)' <<<"$depends" ||
  fail "Depends lacks the Perl library: $depends"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The maintainer scripts that divert the paths shared with other packages, executable.
for script in preinst postrm; do
  grep -Eq "^ +[0-9]+ bytes, +[0-9]+ lines +\\* +$script +#!/bin/sh *\$" <<<"$info" ||
    fail "no executable $script script in the control archive"
done

# The file list: path, mode and owner of everything shipped.
listing=$(dpkg-deb -c "$deb") || exit 1
expect_file() {  # MODE PATH (a regular expression: "[" escaped)
  grep -Eq "^$1 root/root +[0-9]+ [0-9-]+ [0-9:]+ \./$2\$" <<<"$listing" || fail "not in the package as $1 root/root: /$2"
}
expect_file -rwxr-xr-x usr/bin/test
expect_file -rwxr-xr-x 'usr/bin/\['
expect_file -rwxr-xr-x usr/bin/launcher
expect_file -rw-r--r-- "usr/$libdir/wrenkit/daemon.o"
for lang in de fr; do expect_file -rw-r--r-- "usr/share/locale/$lang/LC_MESSAGES/wrenkit.mo"; done
for page in man1/test.1 'man1/\[.1' man1/launcher.1 man3/daemon.3; do expect_file -rw-r--r-- "usr/share/man/$page.gz"; done
for doc in copyright changelog.gz; do expect_file -rw-r--r-- "usr/share/doc/wrenkit/$doc"; done
expect_file -rw-r--r-- 'usr/share/info/wrenkit\.info\.gz'

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root" || exit 1

case $arch in
  armhf) machine=ARM ;;
  amd64) machine='Advanced Micro Devices X86-64' ;;
  *) machine='' ;;
esac
for file in usr/bin/test 'usr/bin/[' usr/bin/launcher "usr/$libdir/wrenkit/daemon.o"; do
  [ -e "$root/$file" ] || continue
  got=$(readelf -h "$root/$file" | sed -n 's/^ *Machine: *//p')
  [ -z "$machine" ] || [ "$got" = "$machine" ] || fail "/$file is built for $got, not $arch"
done
readelf -h "$root/usr/$libdir/wrenkit/daemon.o" 2>/dev/null | grep -q 'Type: *REL' ||
  fail "daemon.o is not a relocatable object"
readelf -sW "$root/usr/$libdir/wrenkit/daemon.o" 2>/dev/null | grep -Eq ' FUNC +GLOBAL +DEFAULT +[0-9]+ daemon$' ||
  fail "daemon.o does not define the routine daemon"

# run EXPECTED_STATUS EXPECTED_OUTPUT PROGRAM ARGS...: standard error stays empty.
run() {
  local want_status=$1 want_out=$2 program=$3 out err status
  shift 3
  err=$(mktemp)
  out=$($WK_EMULATOR "$root/usr/bin/$program" "$@" 2>"$err")
  status=$?
  if [ "$status" -ne "$want_status" ] || [ "$out" != "$want_out" ] || [ -s "$err" ]; then
    fail "$program $*: status $status (want $want_status), output '$out' (want '$want_out'), errors: $(cat "$err")"
  fi
  rm -f "$err"
}
run 0 '' test 1 -lt 2
run 1 '' test abc = abd
run 0 '' test -l hello -eq 5
run 0 '' '[' -l hello -eq 5 ']'
run 1 '' '[' ']'
run 3 'launched' launcher -e 'print "launched\n"; exit 3'
# An extension reached through the dynamic loader that the launcher registers.
run 0 '7' launcher -MPOSIX -e 'print POSIX::floor(7.5), "\n"'

# The packaged manual, as info shows it.
bash "$(dirname "$0")/info_manual.sh" "$root" || fail "the packaged manual (above)"

# The packaged catalogue, in the place the package puts it, serves the packaged program.
if when root 'the packaged catalogue (a private mount namespace)' &&
  when locales 'the packaged catalogue (de_DE.UTF-8)' && installed de_DE.UTF-8; then
  got=$(unshare -m bash -c '
    mount --make-rprivate / && mount --bind "$1/usr/share/locale" /usr/share/locale || exit 1
    shift
    env -u LANGUAGE LC_ALL=de_DE.UTF-8 "$@" 2>&1' - "$root" $WK_EMULATOR "$root/usr/bin/test" 1 -eq x)
  [[ "$got" == *": ungültige Ganzzahl „x“" ]] || fail "packaged catalogue not used: $got"
fi

failures=$((failures + skip_failures))
[ "$failures" -eq 0 ] || exit 1
echo "package $deb checked"
