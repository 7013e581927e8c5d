#!/usr/bin/env bash
# check-system.sh [--results DIR] [CTEST ARG...]: runs the armhf test suite on a real 32-bit ARM
# Linux kernel, in full-system emulation (no ARM hardware needed), on a Debian system that dpkg
# installed there, then the package's as-installed tests under autopkgtest.
#
# The guest: Debian's ARMv7 multiplatform kernel, booted by qemu-system-arm, on a root file system
# made by debootstrap: --foreign here, --second-stage at the guest's first boot, so that dpkg
# installs every package natively, maintainer scripts included; the test locales come precompiled
# (locales-all, which the as-installed tests declare), so that no locale is generated under
# emulation. That configured image is kept in build/system and reused
# until the package set changes: later boots run it as a throw-away snapshot. A small initramfs
# (scripts/guest/init) loads the drivers in the order kmod gives and mounts the root, this checkout
# (read-only under a throw-away layer, at its own path) and a results directory.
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
if [ "${1-}" = --results ]; then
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
phase() {  # NAME: reports the time the previous phase took
  log "$1 ($((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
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
if ! { cmake --preset armhf-system -DWK_WERROR=ON >/dev/null && cmake --build --preset armhf-system; }; then
  fail "building $tree failed"
fi
phase "tree built"

# --- The kernel: the package linux-image-armmp depends on, unpacked here.
armmp_kernel() {
  apt-cache depends linux-image-armmp:armhf 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[^ ]*-armmp\)\(:armhf\)\?$/\1/p' | head -n 1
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

# boot IMAGE SNAPSHOT SCRIPT RESULTS: boots the guest on IMAGE (SNAPSHOT: on, a throw-away
# snapshot; off, written), running SCRIPT (a path inside the root), with RESULTS as its results
# directory. The image's writes are not flushed to the disk (cache=unsafe): a snapshot is thrown
# away, and a first boot that did not finish leaves no key, so its image is made again.
boot() {
  timeout --foreground 60m qemu-system-arm -M virt,highmem=off -cpu cortex-a15 -smp "$(nproc)" -m 1536 \
    -display none -monitor none -nic none -serial "file:$state/console.log" -no-reboot \
    -kernel "$boot/kernel/boot/vmlinuz-$release" -initrd "$state/initramfs.gz" \
    -append "console=ttyAMA0 rdinit=/init panic=-1 quiet loglevel=3 wk.tree=$top wk.run=$3" \
    -drive "file=$1,format=raw,if=none,id=root,snapshot=$2,cache=unsafe" -device virtio-blk-device,drive=root \
    -fsdev "local,id=tree,path=$top,security_model=none,readonly=on" \
    -device virtio-9p-device,fsdev=tree,mount_tag=tree \
    -fsdev "local,id=results,path=$4,security_model=none" \
    -device virtio-9p-device,fsdev=results,mount_tag=results
}

# --- The guest's root: debootstrap's first stage here, its second at the first boot. Made again
# when the package set, the release or this section change.
image=$state/root.img
read -r main_uri _ < <(archives) || fail "no Debian archive in this system's apt configuration"
root_key=$( { echo "$release_name $main_uri"; printf '%s\n' "${packages[@]}"
  sed -n '/^# --- The guest.s root/,/^# --- The package/p' "$0"; cat scripts/guest/first-boot.sh scripts/test-locales.gen; } |
  sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/root.key" 2>/dev/null)" != "$root_key" ]; then
  root=$state/root
  rm -rf "$root" "$image" "$state/root.key" "$state/first-boot" || exit 1
  debootstrap --foreign --arch=armhf --variant=minbase --extra-suites="$release_name-updates" \
    --include="$(IFS=,; echo "${packages[*]}")" "$release_name" "$root" "$main_uri" \
    >"$state/debootstrap.log" 2>&1 || { tail -n 20 "$state/debootstrap.log"; fail "debootstrap's first stage failed"; }
  # busybox to power off.
  # dpkg without its syncs for the first boot only (first-boot.sh removes this): an image cut
  # short is made again, never used.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/wk-first-boot"
  cp "$state/busybox" "$root/sbin/busybox" && mkdir -p "$root/wk" &&
    cp scripts/guest/first-boot.sh "$root/wk/first-boot.sh" || exit 1
  size=$(($(du -sm "$root" | cut -f1) * 2 + 1024))
  mke2fs -q -t ext4 -L wk-root -d "$root" "$image" "${size}M" || fail "making the root file system failed"
  rm -rf "$root"
  phase "debootstrap's first stage: $(du -h --apparent-size "$image" | cut -f1) image"
  first=$state/first-boot
  mkdir -p "$first"
  boot "$image" off /wk/first-boot.sh "$first"
  [ "$(cat "$first/first-boot-status" 2>/dev/null)" = 0 ] ||
    { tail -n 30 "$first/second-stage.log" "$state/console.log" 2>/dev/null; fail "the guest's first boot failed (see $first)"; }
  [ ! -s "$first/audit" ] || { cat "$first/audit"; fail "dpkg --audit is not empty after the first boot"; }
  # Every installed package's dependencies met, as apt sees them: apt installs nothing otherwise.
  [ "$(cat "$first/apt-check-status" 2>/dev/null)" = 0 ] ||
    { cat "$first/apt-check"; fail "apt-get check finds unmet dependencies after the first boot"; }
  # What only maintainer scripts make: an alternative. And the test locales, from locales-all.
  [ -s "$first/awk" ] || fail "no /etc/alternatives/awk after the first boot"
  # As locale -a names them: de_DE.UTF-8 is de_DE.utf8.
  for name in $(sed -En '/^#/d; s/ .*//; s/-//g; s/\.(.*)/.\L\1/; p' scripts/test-locales.gen); do
    grep -qx "$name" "$first/locales" || fail "the guest has no locale $name"
  done
  echo "$root_key" >"$state/root.key"
  phase "first boot: second stage, awk -> $(cat "$first/awk"), $(wc -l <"$first/locales") locales"
else
  phase "guest root as configured at its first boot"
fi

# --- The packages of this release and an export of the source tree with its as-installed tests.
version=$(bash scripts/release.sh version) || fail "no version for this release"
packages_missing=
rm -rf "$state/source" "$state/package" && mkdir -p "$state/package" || exit 1
for deb in "wrenkit_${version}_armhf.deb" "wrenkit-dev_${version}_armhf.deb" "wrenkit-system-test_${version}_all.deb"; do
  cp "build/deb/$deb" "$state/package/" 2>/dev/null || packages_missing+=" $deb"
done
bash scripts/export_tree.sh "$state/source" || fail "cannot export the source tree"

# --- Boot and run.
results=$state/results
rm -rf "$results" && mkdir -p "$results" || exit 1
{
  echo "tests=$top/$tree/tests"
  echo "source=$state/source"
  [ -n "$packages_missing" ] || echo "debs=$(ls -d "$state"/package/*.deb | tr '\n' ' ')"
  echo "ctest_args=${*:+$(printf '%q ' "$@")}"
} >"$results/request"
boot "$image" on "$top/scripts/guest/suite.sh" "$results"
phase "guest ran"

[ -s "$results/status" ] ||
  { tail -n 40 "$state/console.log"; fail "the guest did not finish the suite (console in $state/console.log)"; }
echo "guest: $(cat "$results/uname")"
sed -n '/tests passed/,$p' "$results/ctest.log"
{
  python3 scripts/results.py junit "$results/ctest.xml" "$(cat "$results/status")" ||
    echo "failed ctest in the guest gave no report of its tests"
} >"$state/armhf-system"
# autopkgtest's summary: "NAME RESULT [DETAILS]" a test. Its exit status 2 means a test was skipped:
# that is a named skip, never a pass.
{
  if [ -n "$packages_missing" ]; then
    echo "failed no$packages_missing in build/deb (scripts/package.sh armhf)"
  elif [ ! -s "$results/autopkgtest.summary" ]; then
    echo "failed autopkgtest gave no summary (exit status $(cat "$results/autopkgtest.status" 2>/dev/null))"
  else
    python3 scripts/results.py autopkgtest "$results/autopkgtest.summary" "$(cat "$results/autopkgtest.status")"
  fi
} >"$state/autopkgtest-armhf"
[ -n "$packages_missing" ] || cat "$results/autopkgtest.summary" 2>/dev/null | sed 's/^/autopkgtest: /'
if [ -n "$results_dir" ]; then
  cp "$state/armhf-system" "$state/autopkgtest-armhf" "$results_dir/"
fi
for part in armhf-system autopkgtest-armhf; do
  grep -v '^passed ' "$state/$part" | sed "s/^/system: $part: /"
done
! grep -q '^failed ' "$state/armhf-system" "$state/autopkgtest-armhf"
