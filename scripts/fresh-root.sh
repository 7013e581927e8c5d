#!/usr/bin/env bash
# fresh-root.sh RELEASE [build | all]: proves the README's commands on a fresh Debian machine. Makes
# a minimal root of RELEASE (bookworm, trixie) with mmdebstrap (--variant=minbase: nothing of the
# project installed), clones this checkout's HEAD into it, records what the machine holds
# (installed packages, foreign architectures, locales, binfmt_misc entries, mounts), runs there the
# build command (build) or both of the README's commands (all: the default for bookworm, build for
# trixie), records the same again and shows the difference. The root stays in build/fresh/RELEASE
# for a look afterwards; the next run makes it anew. Run it whenever the setup or the scripts
# change; it is not part of the test command, which it runs.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
fail() { echo "fresh-root: $*" >&2; exit 1; }
source scripts/host.sh

release=${1-}
grep -qxF "$release" < <(printf '%s\n' "${releases[@]}") ||
  fail "usage: scripts/fresh-root.sh RELEASE [build | all] (RELEASE: ${releases[*]})"
what=${2-}
[ -n "$what" ] || { [ "$release" = bookworm ] && what=all || what=build; }
case $what in build | all) ;; *) fail "run 'build' or 'all', not '$what'" ;; esac
host_ready
command -v git >/dev/null || fail "no git"

# Its own lock, not the checkout's: it touches nothing of this checkout but build/fresh/RELEASE.
dir=$top/build/fresh/$release
mkdir -p "$top/build/fresh"
exec 6>>"$top/build/fresh/$release.lock"
flock -n 6 || fail "another run holds $top/build/fresh/$release.lock (flock); wait for it to end"
root=$dir/root
rm -rf --one-file-system "$dir" && mkdir -p "$dir" || exit 1
start=$SECONDS
make_root "$release" "$root" --variant=minbase >"$dir/mmdebstrap.log" 2>&1 || { tail -n 20 "$dir/mmdebstrap.log"; fail "mmdebstrap failed"; }
echo "fresh-root: minimal $release root made in $((SECONDS - start)) s: $root"
git clone -q "$top" "$root/work/wrenkit" || fail "cloning into the root failed"

# Runs in the root, as root, with a clean environment.
in_root() {
  enter_root "$root" -- HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb "$@"
}
# record FILE: what the machine holds, seen from inside the root and (binfmt_misc, the mounts
# below the root) from outside.
record() {
  {
    echo "# packages"
    in_root dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n'
    echo "# foreign architectures"
    in_root dpkg --print-foreign-architectures
    echo "# locales"
    in_root locale -a
    echo "# binfmt_misc"
    ls /proc/sys/fs/binfmt_misc 2>/dev/null
    echo "# mounts below the root"
    awk -v root="$root" 'index($2, root) == 1 { print $2, $3 }' /proc/self/mounts
  } >"$1" 2>&1
}
record "$dir/before"

commands=("bash scripts/build.sh")
[ "$what" = all ] && commands+=("bash scripts/check.sh")
status=0
for command in "${commands[@]}"; do
  start=$SECONDS
  echo "fresh-root: $command (log: $dir/${command##*/}.log)"
  in_root bash -c 'cd /work/wrenkit && '"$command" >"$dir/${command##*/}.log" 2>&1
  result=$?
  tail -n 30 "$dir/${command##*/}.log"
  echo "fresh-root: $command exited with $result after $((SECONDS - start)) s"
  [ "$result" -eq 0 ] || status=1
done

record "$dir/after"
echo "fresh-root: what changed on the machine (diff before after):"
diff -u "$dir/before" "$dir/after" | tail -n +3 | grep '^[-+]'
exit $status
