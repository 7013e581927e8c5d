#!/bin/bash
# A boot of the configured guest (its image a throw-away snapshot), as its init: the file systems a
# system has, then what the request asks for: the armhf-system tree's tests under ctest (where it
# names tests), the as-installed tests of the package under autopkgtest (where it names debs).
# /mnt/results/request names, one "NAME=VALUE" a line: tree (this checkout's path) and copy (see
# below), tests (the armhf-system tree's tests), ctest_args (extra ctest arguments, shell-quoted),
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
# Where the request names build parts to copy (relative paths, separated by spaces): the checkout,
# less its build/, and those parts less their object files, copied into the guest's memory and
# bound over the checkout's path. Each open and exec through the shared directory is a round trip
# to the machine outside (500 runs of the tree's test took 21 s from there, 14 s from memory), and
# the tests make thousands. (autopkgtest copies what it runs itself.)
# The time of each part, "SECONDS PART" a line, for the build side's list of phases.
copy=/run/wk-tree start=$SECONDS
read -r -a parts <<<"${request[copy]-}"
if [ ${#parts[@]} = 0 ]; then
  :
elif mkdir -p "$copy" && tar -C "${request[tree]}" --exclude=./build -cf - . | tar -C "$copy" -xf - &&
  tar -C "${request[tree]}" --exclude=CMakeFiles -cf - "${parts[@]}" | tar -C "$copy" -xf - &&
  mount --bind "$copy" "${request[tree]}"; then
  echo "$((SECONDS - start)) the checkout copied into the guest's memory" >>"$results/phases"
else
  echo "suite: the checkout could not be copied into memory: the tests read it where it is shared" >/dev/console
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
