#!/usr/bin/env bash
# check-system.sh [--prepare | --results DIR] [CTEST ARG...]: runs the armhf test suite on a real
# 32-bit ARM Linux kernel, in full-system emulation (no ARM hardware needed), on a Debian system
# that dpkg installed there, then the package's as-installed tests under autopkgtest.
#
# The guest: Debian's ARMv7 multiplatform kernel (its LPAE build), booted by qemu-system-arm, on a
# root file system made by debootstrap: --foreign here, --second-stage with the system's own
# programs, so that dpkg installs every package, maintainer scripts included
# (scripts/guest/configure.sh): under user-mode emulation in a user namespace of its own where this
# machine's kernel allows it (Linux 6.7 and later), at the guest's first boot on the ARM kernel
# otherwise. The test locales come precompiled (locales-all, which the as-installed tests declare):
# none is generated under emulation. That configured image is kept in build/system and reused until
# the package set changes: later boots run it as a throw-away snapshot. A small initramfs
# (scripts/guest/init) loads the drivers in the order kmod gives and mounts the root, this checkout
# (read-only under a throw-away layer, at its own path) and a results directory.
#
# With --prepare it stops once the tree is built and the guest configured, which needs no package
# of ours: scripts/check.sh has it done while the packages are made.
#
# Each boot of the configured guest (scripts/guest/suite.sh) runs the armhf-system tree's tests
# with ctest, then autopkgtest's null runner on the armhf packages of this release (build/deb, made
# by scripts/package.sh), with the tests of debian/tests. Arguments after the options are
# handed to ctest (-R NAME, -V).
#
# The results: in DIR, the files armhf-system and autopkgtest-armhf, one line a test ("passed
# NAME", "failed NAME", "skipped NAME"; "failed WHY" where a part could not count), as
# scripts/legs.sh leaves them for scripts/check.sh. Without a package of this release the
# as-installed tests fail.
#
# The release is the one this script runs in: its apt chooses the packages and the kernel, its
# dpkg names the Perl library. Run it in a build environment:
#   bash scripts/env.sh trixie bash scripts/check-system.sh
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
state=$top/build/system
tree=build/armhf-system
mkdir -p "$state"
results_dir=
prepare=0
if [ "${1-}" = --prepare ]; then
  prepare=1
  shift
elif [ "${1-}" = --results ]; then
  results_dir=$2
  shift 2
fi
release_name=$(. /etc/os-release && echo "$VERSION_CODENAME")

log() { printf 'system: %s\n' "$*"; }
# fail WHY: neither part could count; both say why.
fail() {
  log "$*"
  if [ -n "$results_dir" ]; then
    echo "failed $*" >"$results_dir/armhf-system"
    echo "failed $*" >"$results_dir/autopkgtest-armhf"
  fi
  exit 1
}
source scripts/host.sh
phase_start=$SECONDS
# phase NAME: reports the time the previous phase took, and keeps it in build/system/phases
# ("SECONDS NAME" a line) for the closing summary of scripts/check.sh.
# A run after --prepare goes on with its list.
if [ "$prepare" = 1 ] || [ ! -e "$state/prepared" ]; then : >"$state/phases"; fi
rm -f "$state/prepared"
phase() {
  log "$1 ($((SECONDS - phase_start)) s)"
  echo "$((SECONDS - phase_start)) $1" >>"$state/phases"
  phase_start=$SECONDS
}
# dpkg_phases LOG: from dpkg's own log, the time spent unpacking and configuring, and the three
# packages that took longest: each gap between two lines of the log belongs to the package of
# the later line, and to the phase (unpacking, configuring) of the run of dpkg it stands in; a
# gap before a run starts is debootstrap's own.
dpkg_phases() {
  awk 'function at(t,  p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    { now = at($2); gap = last == "" ? 0 : now - last; last = now }
    $3 == "startup" { kind = $4 == "archives" ? "unpacking" : "configuring"; spent["between"] += gap; next }
    { spent[kind] += gap; package = $3 == "status" ? $5 : $4; took[package] += gap }
    END {
      printf "dpkg: unpacking %d s, configuring %d s, between its runs %d s; longest:",
        spent["unpacking"], spent["configuring"], spent["between"]
      for (n = 0; n < 3; n++) {
        best = ""
        for (p in took) if (best == "" || took[p] > took[best]) best = p
        if (best == "") break
        printf " %s %d s", best, took[best]; delete took[best]
      }
      print ""
    }' "$1" | while read -r line; do log "$line"; done
}

# What the guest holds (scripts/setup.sh keeps the list), and the Perl library the launcher was
# built against: the one the installed development package names.
mapfile -t packages < <(bash scripts/setup.sh --packages guest "$release_name")
[ ${#packages[@]} -gt 0 ] || fail "no guest package list for $release_name"
perl_library=$(dpkg-query -W -f='${Depends}' libperl-dev:armhf | grep -o 'libperl5\.[0-9]*' | head -n 1)
[ -n "$perl_library" ] || fail "no libperl-dev:armhf installed (scripts/setup.sh installs it)"
packages+=("$perl_library")
# Drivers the initramfs loads: the virtio transport and disk, the root file system, the shared
# directories and the layer over this checkout. kmod adds what they depend on.
modules=(virtio_mmio virtio_blk ext4 9pnet_virtio 9p overlay)

# --- The armhf-system tree: built for the target, its tests run without an emulator.
if ! { bash scripts/configure-tree.sh armhf-system && cmake --build --preset armhf-system; }; then
  fail "building $tree failed"
fi
phase "tree built"

# --- The kernel: the package linux-image-armmp-lpae depends on, unpacked here. It is the same
# multiplatform kernel built for processors with the large physical address extension, as the
# emulated Cortex-A15 is. The plain build keeps the kernel from reaching user memory by rewriting
# the domain access register on every entry to it, and the emulator flushes all its translations
# at each such write: a system call or page fault costs several times more (on Debian 12, 300
# programs started in 2.5 s against 1.2 s, a shell loop of system calls took 33 s against 13 s).
# Where the LPAE build does the same with its own register (Debian 13's), the two cost the same.
kernel_flavour=armmp-lpae
armmp_kernel() {
  apt-cache depends "linux-image-$kernel_flavour:armhf" 2>/dev/null |
    sed -n "s/^ *Depends: \(linux-image-[^ ]*-$kernel_flavour\)\(:armhf\)\?\$/\1/p" | head -n 1
}
kernel_package=$(armmp_kernel)
[ -n "$kernel_package" ] || fail "no armhf multiplatform kernel known to apt (apt-get update)"
boot=$state/boot
kernel_version=$(apt-cache show --no-all-versions "$kernel_package:armhf" | sed -n 's/^Version: //p')
if [ "$(cat "$boot/key" 2>/dev/null)" != "$kernel_package=$kernel_version" ]; then
  rm -rf "$boot" && mkdir -p "$boot/kernel" || exit 1
  (cd "$boot" && apt-get download -q "$kernel_package:armhf" >download.log 2>&1) ||
    { cat "$boot/download.log"; fail "downloading $kernel_package failed"; }
  dpkg-deb -x "$boot"/linux-image-*.deb "$boot/kernel" || fail "cannot unpack $kernel_package"
  rm -f "$boot"/linux-image-*.deb
  echo "$kernel_package=$kernel_version" >"$boot/key"
fi
# kmod reads the modules below BASE/lib/modules; a merged /usr keeps them in usr/lib/modules.
[ -e "$boot/kernel/lib" ] || ln -s usr/lib "$boot/kernel/lib"
release=$(ls "$boot/kernel/lib/modules")
depmod -b "$boot/kernel" "$release" || fail "depmod failed on $release"

# --- The initramfs: busybox, the drivers in kmod's load order, and scripts/guest/init.
initramfs=$state/initramfs
rm -rf "$initramfs" && mkdir -p "$initramfs"/{bin,modules,root,proc,sys,dev} || exit 1
busybox_deb=$(cd "$boot" && apt-get download -q busybox-static:armhf >/dev/null 2>&1 && ls "$boot"/busybox-static_*.deb) ||
  fail "downloading busybox-static failed"
member=$(dpkg-deb -c "$busybox_deb" | awk '$NF ~ /^\.\/(usr\/)?bin\/busybox$/ { print $NF }')
dpkg-deb --fsys-tarfile "$busybox_deb" | tar -xO "$member" >"$initramfs/bin/busybox" &&
  chmod 755 "$initramfs/bin/busybox" || fail "no busybox in the busybox-static package"
cp "$initramfs/bin/busybox" "$state/busybox" && rm -f "$busybox_deb"
mapfile -t load_order < <(modprobe -a -d "$boot/kernel" -S "$release" -C /dev/null --show-depends "${modules[@]}" |
  awk '$1 == "insmod" && !seen[$2]++ { print $2 }')
[ ${#load_order[@]} -ge ${#modules[@]} ] || fail "modprobe gave no load order for ${modules[*]}"
n=10
for file in "${load_order[@]}"; do
  name=$n-$(basename "${file%.xz}")
  # busybox's insmod loads plain modules only.
  case $file in *.xz) xz -dc "$file" >"$initramfs/modules/$name" ;; *) cp "$file" "$initramfs/modules/$name" ;; esac ||
    fail "cannot copy $file (xz-utils)"
  echo "/modules/$name" >>"$initramfs/modules/order"
  n=$((n + 1))
done
cp scripts/guest/init "$initramfs/init" && chmod 755 "$initramfs/init" || exit 1
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1 >"$state/initramfs.gz") || fail "no initramfs"
phase "kernel $release, initramfs with ${#load_order[@]} modules"

# boot CPUS IMAGE SNAPSHOT SCRIPT RESULTS [CONSOLE]: boots the guest with CPUS processors and
# guest_memory MiB, with the disk tree_image names where it is set, on IMAGE (SNAPSHOT: on, a
# throw-away snapshot, so that boots of one image may run at once; off, written), running SCRIPT
# (a path inside the root), with RESULTS as its results directory and its console in CONSOLE
# (build/system/console.log where none is given). The image's writes are not flushed to the disk
# (cache=unsafe): a snapshot is thrown away, and a first boot that did not finish leaves no key, so
# its image is made again. Each emulated processor more makes every fork dearer, and the guest's
# work is mostly forks: its processors are few whatever this machine has. A guest that writes
# nothing, neither on its console nor in RESULTS, for 30 minutes is taken for hung and stopped: a
# deadline on the whole boot would also stop a slow machine's guest that is still at work.
#
# The guest's memory: no more than the 32-bit kernel keeps mapped (its low memory, about 760 MiB
# with the default split). It maps any page above that for a moment each time it touches one, and
# the emulator drops all its translations when such a mapping is undone: with 1536 MiB (1024 for
# the as-installed boots) Debian 13's boots used 1651 CPU-s and Debian 12's 1268, with 752 MiB
# 1565 and 1165.
guest_memory=752
boot() {
  local extra_disk=()
  [ -z "${tree_image:-}" ] ||
    extra_disk=(-drive "file=$tree_image,format=raw,if=none,id=tree-image,snapshot=on,cache=unsafe"
      -device virtio-blk-device,drive=tree-image)
  qemu-system-arm -M virt,highmem=off -cpu cortex-a15 -smp "$1" -m "$guest_memory" \
    -display none -monitor none -nic none -serial "file:${6:-$state/console.log}" -no-reboot \
    -kernel "$boot/kernel/boot/vmlinuz-$release" -initrd "$state/initramfs.gz" \
    -append "console=ttyAMA0 rdinit=/init panic=-1 quiet loglevel=3 wk.tree=$top wk.run=$4" \
    -drive "file=$2,format=raw,if=none,id=root,snapshot=$3,cache=unsafe" -device virtio-blk-device,drive=root \
    -fsdev "local,id=tree,path=$top,security_model=none,readonly=on" \
    -device virtio-9p-device,fsdev=tree,mount_tag=tree \
    -fsdev "local,id=results,path=$5,security_model=none" \
    -device virtio-9p-device,fsdev=results,mount_tag=results "${extra_disk[@]}" </dev/null &
  local qemu=$! written=-1 now idle=0
  while kill -0 "$qemu" 2>/dev/null; do
    sleep 5
    now=$(du -sb --apparent-size "${6:-$state/console.log}" "$5" 2>/dev/null | awk '{ bytes += $1 } END { print bytes + 0 }')
    if [ "$now" != "$written" ]; then written=$now idle=0; else idle=$((idle + 5)); fi
    if [ "$idle" -ge 1800 ]; then
      log "the guest wrote nothing for 30 minutes: stopped as hung"
      kill "$qemu"
      break
    fi
  done
  wait "$qemu"
}
# The ctest boot's processors: ctest runs as many tests at once as its guest has. Four where this
# machine has the cores for both releases' guests beside the other legs (Debian 13's guest ran its
# ctest in 750 s with one, 505 s with two, 393 s with four), one where it has fewer than four cores:
# there the legs beside it want the others.
cores=$(nproc)
ctest_cpus=${WK_GUEST_CPUS:-$( [ "$cores" -ge 8 ] && echo 4 || { [ "$cores" -ge 4 ] && echo 2 || echo 1; })}

# static_emulator: a statically linked qemu-arm of this environment. The binfmt_misc entry's F flag
# has the kernel open it at once; a dynamic one would look for its loader in the guest's root.
static_emulator() {
  local candidate
  for candidate in /usr/bin/qemu-arm-static /usr/bin/qemu-arm; do
    [ -x "$candidate" ] && file -L "$candidate" | grep -q 'statically linked\|static-pie linked' &&
      { echo "$candidate"; return; }
  done
  return 1
}

# configure_emulated ROOT RESULTS: configure.sh in ROOT, under user-mode emulation of ARM: root of a
# user namespace of its own, where the kernel gives a binfmt_misc instance of its own (Linux 6.7 and
# later) in which the emulator is registered; the machine's registrations stay as they are. Status
# 3 where this kernel or environment cannot do it.
configure_emulated() {
  local emulator
  emulator=$(static_emulator) || { log "no statically linked qemu-arm here"; return 3; }
  mkdir -p "$1/wk/results" || return
  in_own_user_namespace bash -c '
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || exit 3
    magic="\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00"
    mask="\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff"
    printf "%s" ":wk-arm:M::$magic:$mask:$2:F" >/proc/sys/fs/binfmt_misc/register || exit 3
    # The sysfs of the environment, bound: in a user namespace the kernel lets a new one be mounted
    # only as that one is, and through the new mount interface (the mount of Debian 13) not at all.
    mount --rbind /sys "$1/sys" || exit 3
    # container=lxc: debootstrap makes no device nodes here (a user namespace may not); the first
    # stage made them.
    container=lxc chroot "$1" /wk/configure.sh /wk/results
  ' configure "$1" "$emulator"
  local status=$?
  mv "$1"/wk/results/* "$2/" 2>/dev/null
  rmdir "$1/wk/results"
  return "$status"
}

# --- The guest's root: debootstrap's first stage here; its second, with the system's own
# configuration, under user-mode emulation where this machine's kernel allows it, at the first
# boot on the ARM kernel otherwise. Made again when the package set, the release or this section
# change.
image=$state/root.img
read -r main_uri _ < <(archives) || fail "no Debian archive in this system's apt configuration"
root_key=$( { echo "$release_name $main_uri"; printf '%s\n' "${packages[@]}"
  sed -n '/^# --- The guest.s root/,/^# --- The package/p' "$0"
  cat scripts/guest/first-boot.sh scripts/guest/configure.sh scripts/test-locales.gen; } |
  sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/root.key" 2>/dev/null)" != "$root_key" ]; then
  root=$state/root
  first=$state/first-boot
  rm -rf "$root" "$image" "$state/root.key" "$first" || exit 1
  mkdir -p "$first"
  # debootstrap fetches each package with wget: one that fails for a moment, a failed name look-up
  # included, is tried again, as apt does (scripts/host.sh).
  printf '%s\n' 'tries = 30' 'waitretry = 10' 'retry_on_host_error = on' >"$state/wgetrc"
  WGETRC=$state/wgetrc debootstrap --foreign --arch=armhf --variant=minbase --extra-suites="$release_name-updates" \
    --include="$(IFS=,; echo "${packages[*]}")" "$release_name" "$root" "$main_uri" \
    >"$state/debootstrap.log" 2>&1 || { tail -n 20 "$state/debootstrap.log"; fail "debootstrap's first stage failed"; }
  # The second stage looks up dependencies in the release's whole package list (about 50 MB),
  # several passes of its Perl helper for each package that another pre-depends on, all under
  # emulation: a minute or more each time. It looks up only the packages it installs, which the
  # first stage named in debootstrap/required and debootstrap/base, so the lists keep just those
  # (awk, one pass here; the guest has no sources for apt to read them by).
  for list in "$root"/var/lib/apt/lists/*_Packages; do
    awk -v names="$(cat "$root/debootstrap/required" "$root/debootstrap/base")" '
      BEGIN { RS = ""; ORS = "\n\n"; n = split(names, name); for (i = 1; i <= n; i++) wanted[name[i]] = 1 }
      $1 == "Package:" && $2 in wanted' "$list" >"$list.kept" && mv "$list.kept" "$list" ||
      fail "cannot shorten $list"
  done
  # busybox to power off; dpkg without its syncs while the system is configured (configure.sh
  # removes this): an image cut short is made again, never used.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/wk-first-boot"
  cp "$state/busybox" "$root/sbin/busybox" && mkdir -p "$root/wk" &&
    cp scripts/guest/first-boot.sh scripts/guest/configure.sh "$root/wk/" || exit 1
  phase "debootstrap's first stage"
  configure_emulated "$root" "$first"
  configured=$?
  [ "$configured" != 3 ] || log "no user-mode emulation here: the system configures itself at its first boot on the ARM kernel"
  size=$(($(du -sm "$root" | cut -f1) * 2 + 1024))
  mke2fs -q -t ext4 -L wk-root -d "$root" "$image" "${size}M" || fail "making the root file system failed"
  rm -rf "$root"
  if [ "$configured" = 3 ]; then
    phase "root file system, $(du -h --apparent-size "$image" | cut -f1)"
    # One processor: the second stage runs one program at a time.
    boot 1 "$image" off /wk/first-boot.sh "$first"
    how="first boot on the ARM kernel"
  else
    how="second stage under user-mode emulation"
  fi
  [ "$(cat "$first/first-boot-status" 2>/dev/null)" = 0 ] ||
    { tail -n 30 "$first/second-stage.log" "$state/console.log" 2>/dev/null; fail "configuring the guest failed ($how; see $first)"; }
  [ ! -s "$first/audit" ] || { cat "$first/audit"; fail "dpkg --audit is not empty after the $how"; }
  # Every installed package's dependencies met, as apt sees them: apt installs nothing otherwise.
  [ "$(cat "$first/apt-check-status" 2>/dev/null)" = 0 ] ||
    { cat "$first/apt-check"; fail "apt-get check finds unmet dependencies after the $how"; }
  # What only maintainer scripts make: an alternative. And the test locales, from locales-all.
  [ -s "$first/awk" ] || fail "no /etc/alternatives/awk after the $how"
  # As locale -a names them: de_DE.UTF-8 is de_DE.utf8.
  for name in $(sed -En '/^#/d; s/ .*//; s/-//g; s/\.(.*)/.\L\1/; p' scripts/test-locales.gen); do
    grep -qx "$name" "$first/locales" || fail "the guest has no locale $name"
  done
  echo "$root_key" >"$state/root.key"
  phase "$how: awk -> $(cat "$first/awk"), $(wc -l <"$first/locales") locales"
  [ ! -s "$first/dpkg.log" ] || dpkg_phases "$first/dpkg.log"
else
  phase "guest root as configured before"
fi

# --- The packages of this release and an export of the source tree with its as-installed tests.
# With --prepare the run ends here: the rest needs them.
if [ "$prepare" = 1 ]; then
  touch "$state/prepared"
  exit 0
fi
version=$(bash scripts/release.sh version) || fail "no version for this release"
packages_missing=
rm -rf "$state/source" "$state/package" && mkdir -p "$state/package" || exit 1
for deb in "wrenkit_${version}_armhf.deb" "wrenkit-launcher_${version}_armhf.deb" "wrenkit-dev_${version}_armhf.deb" \
  "wrenkit-system-test_${version}_all.deb"; do
  cp "build/deb/$deb" "$state/package/" 2>/dev/null || packages_missing+=" $deb"
done
bash scripts/export_tree.sh "$state/source" || fail "cannot export the source tree"
# A built tree, as its debian/files marks one (it names the packages the boots install):
# autopkgtest then runs the tests from it as it is, rather than copy it into the guest and prepare
# it as a source to build there (dpkg-source), which took minutes under emulation. The tests build
# nothing.
for deb in "$state"/package/*.deb; do
  [ ! -e "$deb" ] || printf '%s %s %s\n' "${deb##*/}" "$(dpkg-deb -f "$deb" Section)" "$(dpkg-deb -f "$deb" Priority)"
done >"$state/source/debian/files"

# --- Boot and run: ctest in a boot of its own, and the as-installed tests in boots of their own,
# all at once, so that the leg takes as long as the longest of them rather than their sum: the
# two tests that take longest alone, the others together (autopkgtest runs the named ones).
results=$state/results
rm -rf "$results" "$state"/results-autopkgtest-* "$state"/console-autopkgtest-*.log "$state/autopkgtest.summary" &&
  mkdir -p "$results" || exit 1
{
  echo "tree=$top"
  echo "tree_label=wk-tree"
  echo "tests=$top/$tree/tests"
  echo "ctest_args=${*:+$(printf '%q ' "$@")}"
} >"$results/request"
# The ctest boot's checkout as a file system of its own, labelled wk-tree: the checkout less its
# build/, and the tree less its object files. Each open and exec through the shared directory is a
# round trip to the machine outside (500 runs of the tree's test took 21 s from there, 14 s from
# memory), and the tests make thousands; copying it into the guest's memory there took 25 to 110 s
# under emulation, making this disk takes a second or two.
tree_stage=$state/tree-stage tree_disk=$state/tree.img
rm -rf "$tree_stage" "$tree_disk" && mkdir -p "$tree_stage" &&
  tar -C "$top" --exclude=./build -cf - . | tar -C "$tree_stage" -xf - &&
  tar -C "$top" --exclude=CMakeFiles -cf - "$tree" | tar -C "$tree_stage" -xf - &&
  mke2fs -q -t ext4 -L wk-tree -d "$tree_stage" "$tree_disk" "$(($(du -sm "$tree_stage" | cut -f1) * 2 + 256))M" ||
  fail "making the checkout's disk failed"
rm -rf "$tree_stage"
phase "the checkout's disk for the tests, $(du -h "$tree_disk" | cut -f1)"
tree_image=$tree_disk boot "$ctest_cpus" "$image" on "$top/scripts/guest/suite.sh" "$results" "$state/console.log" &
booted=($!)
mapfile -t test_names < <(sed -n 's/^Tests: *//p' debian/tests/control | tr ', ' '\n\n' | sed '/^$/d')
apt_groups=(package-lifecycle builtin "$(printf '%s\n' "${test_names[@]}" | grep -vx -e package-lifecycle -e builtin | tr '\n' ' ')")
if [ -z "$packages_missing" ]; then
  debs=$(ls -d "$state"/package/*.deb | tr '\n' ' ')
  for n in "${!apt_groups[@]}"; do
    mkdir -p "$state/results-autopkgtest-$n" || exit 1
    {
      echo "source=$state/source"
      echo "debs=$debs"
      echo "only=${apt_groups[n]}"
    } >"$state/results-autopkgtest-$n/request"
    # autopkgtest runs one program at a time: one processor.
    boot 1 "$image" on "$top/scripts/guest/suite.sh" "$state/results-autopkgtest-$n" \
      "$state/console-autopkgtest-$n.log" &
    booted+=($!)
  done
fi
wait "${booted[@]}"
# The suite's boots are kept as their parts, as the guest timed them (ctest, autopkgtest).
log "the suite's boots, at once ($((SECONDS - phase_start)) s)"
cat "$results/phases" "$state"/results-autopkgtest-*/phases 2>/dev/null >>"$state/phases"

if [ -s "$results/status" ]; then
  echo "guest: $(cat "$results/uname")"
  sed -n '/tests passed/,$p' "$results/ctest.log"
  {
    python3 scripts/results.py junit "$results/ctest.xml" "$(cat "$results/status")" ||
      echo "failed ctest in the guest gave no report of its tests"
  } >"$state/armhf-system"
else
  tail -n 40 "$state/console.log"
  echo "failed the guest did not finish its ctest run (console in $state/console.log)" >"$state/armhf-system"
fi
# autopkgtest's summary: "NAME RESULT [DETAILS]" a test. Its exit status 2 means a test was skipped:
# that is a named skip, never a pass.
{
  if [ -n "$packages_missing" ]; then
    echo "failed no$packages_missing in build/deb (scripts/package.sh armhf)"
  else
    # The boots' summaries as one, with the worst of their exit statuses: each boot's autopkgtest
    # names a test that this architecture does not run (SKIP), which then counts once.
    summaries=() worst=0
    for n in "${!apt_groups[@]}"; do
      part=$state/results-autopkgtest-$n
      if [ -s "$part/autopkgtest.summary" ]; then
        summaries+=("$part/autopkgtest.summary")
        status=$(cat "$part/autopkgtest.status" 2>/dev/null)
        case $status in 0) ;; 2) [ "$worst" != 0 ] || worst=2 ;; *) worst=${status:-none} ;; esac
      else
        tail -n 40 "$state/console-autopkgtest-$n.log" >&2
        echo "failed autopkgtest of ${apt_groups[n]% } gave no summary (exit status $(cat "$part/autopkgtest.status" 2>/dev/null); console in $state/console-autopkgtest-$n.log)"
      fi
    done
    if [ ${#summaries[@]} -gt 0 ]; then
      cat "${summaries[@]}" >"$state/autopkgtest.summary"
      python3 scripts/results.py autopkgtest "$state/autopkgtest.summary" "$worst"
    fi
  fi
} >"$state/autopkgtest-armhf"
[ -n "$packages_missing" ] || sort -u "$state/autopkgtest.summary" 2>/dev/null | sed 's/^/autopkgtest: /'
if [ -n "$results_dir" ]; then
  cp "$state/armhf-system" "$state/autopkgtest-armhf" "$results_dir/"
fi
for part in armhf-system autopkgtest-armhf; do
  grep -v '^passed ' "$state/$part" | sed "s/^/system: $part: /"
done
! grep -q '^failed ' "$state/armhf-system" "$state/autopkgtest-armhf"
