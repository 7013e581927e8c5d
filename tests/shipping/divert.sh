#!/usr/bin/env bash
# The package installed, reinstalled and removed by dpkg in a throw-away copy of this system: the
# paths it shares with other packages are diverted while it is installed and given back on removal.
# The copy is an overlay on the root file system in a private mount namespace, its changes in a
# tmpfs, so the real system and its package database stay as they are.
# Usage: divert.sh DEB DIVERTED (the list of diverted paths that the maintainer scripts use)
set -uo pipefail
source "$(dirname "$0")/../tree.sh"

if [ "${1:-}" != --inside ]; then
  deb=$1 diverted=$2
  [ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
  when root 'installing the package (root, a private mount namespace)' || exit 77
  diversions_before=$(dpkg-divert --list | sort)
  scratch=$(mktemp -d)
  trap 'rmdir "$scratch"' EXIT
  unshare -m bash "$0" --inside "$scratch" "$deb" "$diverted"
  status=$?
  # The real system must not have seen any of it.
  if [ "$(dpkg-divert --list | sort)" != "$diversions_before" ]; then
    echo "FAIL: the diversions of this system changed"
    status=1
  fi
  exit "$status"
fi

scratch=$2 deb=$3
mapfile -t shared_paths < <(grep -v -e '^#' -e '^$' "$4")
[ ${#shared_paths[@]} -gt 0 ] || { echo "FAIL: no diverted paths in $4"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mount --make-rprivate / || exit 1
mount -t tmpfs wk-divert "$scratch" || exit 1
mkdir "$scratch"/{upper,work,root,deb}
root=$scratch/root
if ! mount -t overlay wk-divert -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$root"; then
  echo "FAIL: no overlay file system over / here"
  exit 1
fi
mount --rbind /dev "$root/dev" && mount --rbind /proc "$root/proc" && mount --rbind /sys "$root/sys" &&
  mount -t tmpfs wk-divert-tmp "$root/tmp" || exit 1
# No manual page index rebuild on each install and removal: it takes long and is not under test.
rm -f "$root/var/lib/man-db/auto-update"
cp "$deb" "$root/tmp/wrenkit.deb" || exit 1
dpkg-deb -x "$deb" "$scratch/deb" || exit 1

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C DEBIAN_FRONTEND=noninteractive "$@"; }
dpkg_step() {  # dpkg ARGS...: fails the test with dpkg's output if dpkg fails
  local log
  log=$(in_root dpkg "$@" 2>&1) || { fail "dpkg $*: $log"; return 1; }
}
diversions() { in_root dpkg-divert --list | grep ' by wrenkit$' | sort; }
expected_diversions=$(for path in "${shared_paths[@]}"; do
  echo "diversion of $path to $path.distrib by wrenkit"
done | sort)

# same_file A B: the same contents, or, for symbolic links (a manual page that stands for another),
# the same target: followed, a relative link in the copy would reach our file of that name.
same_file() {
  if [ -L "$1" ] || [ -L "$2" ]; then
    [ -L "$1" ] && [ -L "$2" ] && [ "$(readlink "$1")" = "$(readlink "$2")" ]
  else
    cmp -s "$1" "$2"
  fi
}

check_installed() {  # WHEN
  [ "$(in_root dpkg-query -W -f='${db:Status-Abbrev}' wrenkit)" = 'ii ' ] || fail "$1: wrenkit is not installed"
  [ "$(diversions)" = "$expected_diversions" ] || fail "$1: diversions are: $(diversions)"
  for path in "${shared_paths[@]}"; do
    cmp -s "$scratch/deb$path" "$root$path" || fail "$1: $path is not the packaged file"
    # The other package's file is set aside unchanged (this system's own copy, where it has one).
    if [ -e "$path" ]; then
      same_file "$path" "$root$path.distrib" || fail "$1: $path.distrib is not the file set aside"
    fi
  done
  # The manual, listed in the info directory by the install-info trigger, as a user asks for it.
  grep -qF '(wrenkit)test invocation.' "$root/usr/share/info/dir" ||
    fail "$1: the info directory does not list the manual"
  [[ "$(in_root info --output=- '(wrenkit) test invocation' 2>&1 | head -n 1)" == \
    "File: wrenkit.info,  Node: test invocation,"* ]] || fail "$1: info does not show (wrenkit) test invocation"
  # Our programs, where dpkg put them; each run only once it is known to be ours.
  local program out err status
  for program in /usr/bin/test '/usr/bin/['; do
    cmp -s "$scratch/deb$program" "$root$program" || continue
    err=$(mktemp)
    out=$(in_root $WK_EMULATOR "$program" 1 -eq x 2>"$err")
    status=$?
    [ "$status" -eq 2 ] && [ -z "$out" ] && [ "$(cat "$err")" = "$program: ${want_error[$program]}" ] ||
      fail "$1: $program 1 -eq x: status $status (want 2), output '$out', errors: $(cat "$err")"
    rm -f "$err"
  done
}

declare -A want_error=([/usr/bin/test]="invalid integer 'x'" ['/usr/bin/[']="missing ']'")

check_removed() {  # WHEN
  [ -z "$(diversions)" ] || fail "$1: diversions left: $(diversions)"
  for path in "${shared_paths[@]}"; do
    [ ! -e "$root$path.distrib" ] || fail "$1: $path.distrib left behind"
    if [ -e "$path" ]; then
      same_file "$path" "$root$path" || fail "$1: $path is not given back"
    else
      [ ! -e "$root$path" ] || fail "$1: $path left behind"
    fi
  done
  [ ! -e "$root/usr/bin/launcher" ] || fail "$1: /usr/bin/launcher left behind"
}

if dpkg_step -i /tmp/wrenkit.deb; then
  check_installed "install"
  # Installing again is an upgrade: the diversions are kept, not dropped and not doubled.
  dpkg_step -i /tmp/wrenkit.deb && check_installed "reinstall"
  dpkg_step -r wrenkit && check_removed "remove"
  dpkg_step -P wrenkit && check_removed "purge"
fi

[ "$failures" -eq 0 ] || exit 1
echo "package installed, reinstalled and removed with its diversions"
