#!/bin/bash
# A boot of the configured guest (its image a throw-away snapshot), as its init: the file systems a
# system has, then what the request asks for: the armhf-system tree's tests under ctest (where it
# names tests), the as-installed tests of the package under autopkgtest (where it names debs).
# /mnt/results/request names, one "NAME=VALUE" a line: tree (this checkout's path) and tree_label
# (see below), tests (the armhf-system tree's tests), ctest_args (extra ctest arguments, shell-quoted),
# source (an export of the source tree with debian/tests), debs (the packages, separated by spaces),
# only (the as-installed tests to run, separated by spaces; all where it is empty).
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
results=/mnt/results
declare -A request=()
while IFS='=' read -r name value; do request[$name]=$value; done <"$results/request"
mount -t proc proc /proc && mount -t sysfs sysfs /sys &&
  mkdir -p /dev/pts /dev/shm && mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts &&
  mount -t tmpfs tmpfs /dev/shm &&
  hostname wrenkit-arm || echo "suite: the system could not be set up"
# Where the request names a label (tree_label), the disk of that label holds the checkout for the
# tests, as the build side made it: mounted over the checkout's path, so that the tests' thousands
# of opens and execs do not each go to the machine outside. (autopkgtest copies what it runs
# itself.) The time of each part, "SECONDS PART" a line, for the build side's list of phases.
start=$SECONDS
if [ -z "${request[tree_label]-}" ]; then
  :
elif device=$(blkid -L "${request[tree_label]}") && mount -t ext4 -o noatime "$device" "${request[tree]}"; then
  echo "$((SECONDS - start)) the checkout's disk mounted" >>"$results/phases"
else
  echo "suite: the checkout's disk could not be mounted: the tests read it where it is shared" >/dev/console
fi
cd /
uname -srm >"$results/uname"
if [ -n "${request[tests]-}" ]; then
  eval "ctest_args=(${request[ctest_args]-})"
  start=$SECONDS
  ctest --test-dir "${request[tests]}" --output-on-failure -j "$(nproc)" --output-junit "$results/ctest.xml" \
    "${ctest_args[@]}" 2>&1 | tee "$results/ctest.log" >/dev/console
  echo "${PIPESTATUS[0]}" >"$results/status"
  echo "$((SECONDS - start)) ctest in the guest" >>"$results/phases"
fi
if [ -n "${request[debs]-}" ]; then
  start=$SECONDS
  read -r -a debs <<<"${request[debs]}"
  only=()
  for name in ${request[only]-}; do only+=(--test-name="$name"); done
  autopkgtest --summary-file="$results/autopkgtest.summary" --output-dir=/tmp/autopkgtest \
    --ignore-restrictions=breaks-testbed "${only[@]}" "${debs[@]}" "${request[source]}" -- null 2>&1 |
    tee "$results/autopkgtest.log" >/dev/console
  echo "${PIPESTATUS[0]}" >"$results/autopkgtest.status"
  echo "$((SECONDS - start)) autopkgtest in the guest${request[only]:+ (${request[only]% })}" >>"$results/phases"
fi
sync
/sbin/busybox poweroff -f
