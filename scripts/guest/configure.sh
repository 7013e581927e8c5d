#!/bin/sh
# configure.sh RESULTS: makes the guest's root a configured system, run as root inside it, with the
# guest's own programs: debootstrap's second stage installs every package with dpkg, maintainer
# scripts included. The test locales come precompiled (locales-all): none is generated. What the
# build side checks lands in RESULTS; its first-boot-status is 0 when
# all went well. Run by the first boot on the ARM kernel (first-boot.sh), or before it under
# user-mode emulation (scripts/check-system.sh).
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C
results=$1
# Under user-mode emulation /sys comes bound from outside (scripts/check-system.sh). Read-only:
# nothing here changes the kernel's settings.
{ mountpoint -q /proc || mount -t proc proc /proc; } && { mountpoint -q /sys || mount -t sysfs -o ro sysfs /sys; } &&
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
  cp /var/log/dpkg.log "$results/dpkg.log"
fi
umount /dev/pts /sys /proc 2>/dev/null
echo "$status" >"$results/first-boot-status"
