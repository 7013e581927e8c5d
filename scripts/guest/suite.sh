#!/bin/bash
# A boot of the configured guest (its image a throw-away snapshot), as its init: the file systems a
# system has, then the armhf-system tree's tests under ctest, then the as-installed tests of the
# package under autopkgtest. /mnt/results/request names, one "NAME=VALUE" a line: tree (this
# checkout's path), tests (the armhf-system tree's tests), source (an export of the source tree
# with debian/tests), debs (the packages, separated by spaces), ctest_args (extra ctest arguments, shell-quoted).
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
results=/mnt/results
declare -A request=()
while IFS='=' read -r name value; do request[$name]=$value; done <"$results/request"
mount -t proc proc /proc && mount -t sysfs sysfs /sys &&
  mkdir -p /dev/pts /dev/shm && mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts &&
  mount -t tmpfs tmpfs /dev/shm &&
  hostname wrenkit-arm || echo "suite: the system could not be set up"
cd /
uname -srm >"$results/uname"
eval "ctest_args=(${request[ctest_args]-})"
start=$SECONDS
ctest --test-dir "${request[tests]}" --output-on-failure -j "$(nproc)" --output-junit "$results/ctest.xml" \
  "${ctest_args[@]}" 2>&1 | tee "$results/ctest.log" >/dev/console
echo "${PIPESTATUS[0]}" >"$results/status"
# The time of each part, "SECONDS PART" a line, for the build side's list of phases.
echo "$((SECONDS - start)) ctest in the guest" >"$results/phases"
if [ -n "${request[debs]-}" ]; then
  start=$SECONDS
  read -r -a debs <<<"${request[debs]}"
  autopkgtest --summary-file="$results/autopkgtest.summary" --output-dir=/tmp/autopkgtest \
    --ignore-restrictions=breaks-testbed "${debs[@]}" "${request[source]}" -- null 2>&1 |
    tee "$results/autopkgtest.log" >/dev/console
  echo "${PIPESTATUS[0]}" >"$results/autopkgtest.status"
  echo "$((SECONDS - start)) autopkgtest in the guest" >>"$results/phases"
fi
sync
/sbin/busybox poweroff -f
