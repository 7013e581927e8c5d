#!/bin/sh
# The guest's first boot, as its init: debootstrap's second stage installs every package with
# dpkg, maintainer scripts included, on the ARM kernel. The test locales come precompiled
# (locales-all): none is generated here. What the build side checks lands in /mnt/results.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C
results=/mnt/results
mount -t proc proc /proc && mount -t sysfs sysfs /sys &&
  mkdir -p /dev/pts && mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts
status=0
/debootstrap/debootstrap --second-stage >"$results/second-stage.log" 2>&1 || status=1
if [ "$status" = 0 ]; then
  # dpkg syncs again from now on, as on any system.
  rm -f /etc/dpkg/dpkg.cfg.d/wk-first-boot
  # Nothing to fetch from: the guest has no network, and autopkgtest brings its own archive.
  : >/etc/apt/sources.list
  rm -f /etc/apt/sources.list.d/*
  echo wrenkit-arm >/etc/hostname
  dpkg --audit >"$results/audit" 2>&1
  apt-get check >"$results/apt-check" 2>&1
  echo $? >"$results/apt-check-status"
  locale -a >"$results/locales" 2>&1
  readlink /etc/alternatives/awk >"$results/awk" 2>&1
fi
echo "$status" >"$results/first-boot-status"
sync
/sbin/busybox poweroff -f
