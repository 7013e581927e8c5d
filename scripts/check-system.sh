#!/usr/bin/env bash
# Runs the armhf test suite on a real 32-bit ARM Linux kernel, in full-system emulation: no ARM
# hardware needed. The kernel is Debian's ARMv7 multiplatform one; the root file system is unpacked
# from Debian's armhf packages; a small initramfs of our own loads the drivers, mounts the root
# file system and this checkout (read-only, at the same path, with a throw-away layer on top), and
# the suite of the armhf-system tree runs there as it would on a board. The results come back
# through a shared directory under build/system; downloads and the root file system are kept there
# for the next run. Nothing of the host is changed. Arguments are handed to ctest (-R NAME, -V).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/summary.sh
top=$PWD
state=$top/build/system
tree=build/armhf-system
mkdir -p "$state"

log() { printf 'system: %s\n' "$*"; }
fail() { log "$*"; echo "system: 0 passed, 1 failed, 0 skipped"; exit 1; }
phase_start=$SECONDS
phase() {  # NAME: reports the time the previous phase took
  log "$1 ($((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
}

# What the suite needs in the guest: a shell and the core tools, the Perl library with its modules
# and programs (prove, json_pp), setpriv, unshare and script, python3 for a socket fixture, the C++
# runtime of the test programs, ctest to run them, and the character maps and locale sources
# from which a test makes a locale of its own with localedef (which reads the compressed maps
# through gzip).
packages=(
  bash dash coreutils findutils grep sed mawk diffutils util-linux bsdutils mount libc-bin gzip
  perl libstdc++6 python3-minimal cmake
)
# Packages for every architecture, named without one.
arch_independent=(locales)
# The Perl library the launcher was built against: the one the installed development package names.
perl_library=$(dpkg-query -W -f='${Depends}' libperl-dev:armhf | grep -o 'libperl5\.[0-9]*' | head -n 1)
[ -n "$perl_library" ] || fail "no libperl-dev:armhf installed (scripts/setup.sh installs it)"
packages+=("$perl_library")
# Alternatives of which one is enough (both provide the same library), and packages that only
# convert a system to a merged /usr.
unwanted='^(libelogind0|usrmerge|usr-is-merged)$'
# Drivers the initramfs loads: the virtio transport and disk, the root file system, the shared
# directories and the layer over this checkout. Their dependencies come from modules.dep.
modules=(virtio_mmio virtio_blk crc32c_generic ext4 9pnet_virtio 9p overlay)

# --- The armhf-system tree: built for the target, its tests run without an emulator.
if ! { cmake --preset armhf-system -DWK_WERROR=ON >/dev/null && cmake --build --preset armhf-system; }; then
  fail "building $tree failed"
fi
phase "tree built"

# --- Downloads: the packages' closure over Depends and Pre-Depends, and the kernel.
kernel_package=$(apt-cache depends linux-image-armmp:armhf 2>/dev/null |
  sed -n 's/^ *Depends: \(linux-image-[^ ]*-armmp\)\(:armhf\)\?$/\1/p' | head -n 1)
[ -n "$kernel_package" ] || fail "no armhf multiplatform kernel known to apt (apt-get update?)"
names=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${packages[@]/%/:armhf}" "${arch_independent[@]}" 2>/dev/null |
  sed -n 's/^\([a-z0-9][^ <]*\)$/\1/p' | sed 's/:armhf$//' | sort -u | grep -Ev "$unwanted")
# Packages of one architecture are fetched as armhf; the others are architecture-independent.
armhf_names=$(apt-cache show --no-all-versions ${names//$'\n'/:armhf }:armhf 2>/dev/null |
  sed -n 's/^Package: //p' | sort -u)
wanted=($(sed 's/$/:armhf/' <<<"$armhf_names") $(comm -23 <(echo "$names") <(echo "$armhf_names"))
  "$kernel_package:armhf" busybox-static:armhf)
versions=$(apt-cache show --no-all-versions "${wanted[@]}" 2>/dev/null |
  awk '/^Package:/ { p = $2 } /^Version:/ { v = $2 } /^Architecture:/ { print p "=" v " " $2 }' | sort -u)
debs=$state/debs
if [ "$(cat "$debs/list" 2>/dev/null)" != "$versions" ]; then
  rm -rf "$debs" && mkdir -p "$debs" || exit 1
  (cd "$debs" && apt-get download -q "${wanted[@]}" >download.log 2>&1) ||
    { cat "$debs/download.log"; fail "downloading the packages failed"; }
  echo "$versions" >"$debs/list"
fi
phase "packages: $(wc -l <<<"$versions"), $(du -sh "$debs" | cut -f1)"

# --- The root file system: the packages unpacked (no maintainer scripts), a few files of our
# own, the build machine's locale archive (its format does not depend on the architecture, and it
# holds the test locales that scripts/setup.sh generated) and busybox for the power-off.
image=$state/root.img
# The image is made again when the packages, the locale archive or this section change.
root_key=$( { echo "$versions"; sha256sum </usr/lib/locale/locale-archive
  sed -n '/^# --- The root file system/,/^# --- Kernel/p' "$0"; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/root.key" 2>/dev/null)" != "$root_key" ]; then
  root=$state/root
  rm -rf "$root" "$image" "$state/root.key" && mkdir -p "$root" || exit 1
  for deb in "$debs"/*.deb; do
    case ${deb##*/} in linux-image-* | busybox-static_*) continue ;; esac
    dpkg-deb -x "$deb" "$root" || fail "unpacking ${deb##*/} failed"
  done
  printf '%s\n' 'root:x:0:0:root:/root:/bin/bash' 'nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin' \
    >"$root/etc/passwd"
  printf '%s\n' 'root:x:0:' 'nogroup:x:65534:' >"$root/etc/group"
  echo wrenkit-arm >"$root/etc/hostname"
  [ -e "$root/bin/sh" ] || ln -s dash "$root/bin/sh"
  cp /usr/lib/locale/locale-archive "$root/usr/lib/locale/" || fail "no locale archive on this machine"
  dpkg-deb --fsys-tarfile "$debs"/busybox-static_*.deb | tar -xO ./bin/busybox >"$root/sbin/busybox" &&
    chmod 755 "$root/sbin/busybox" || fail "no busybox"
  mkdir -p "$root$top" "$root/mnt/tree" "$root/mnt/layer" "$root/mnt/results" "$root/dev/pts" \
    "$root/tmp" "$root/run"
  size=$(( $(du -sm "$root" | cut -f1) + 512 ))
  mke2fs -q -t ext4 -L wk-root -d "$root" "$image" "${size}M" || fail "making the root file system failed"
  rm -rf "$root"
  echo "$root_key" >"$state/root.key"
fi
phase "root file system: $(du -h --apparent-size "$image" | cut -f1) image"

# --- Kernel and initramfs.
boot=$state/boot
kernel_deb=$(ls "$debs"/"${kernel_package}"_*.deb)
if [ "$(cat "$boot/key" 2>/dev/null)" != "$kernel_deb" ]; then
  rm -rf "$boot" && mkdir -p "$boot/kernel" && dpkg-deb -x "$kernel_deb" "$boot/kernel" || fail "no kernel"
  echo "$kernel_deb" >"$boot/key"
fi
release=$(ls "$boot/kernel/lib/modules")
module_dir=$boot/kernel/lib/modules/$release
initramfs=$state/initramfs
rm -rf "$initramfs" && mkdir -p "$initramfs"/{bin,modules,root,proc,sys,dev}
dpkg-deb --fsys-tarfile "$debs"/busybox-static_*.deb | tar -xO ./bin/busybox >"$initramfs/bin/busybox"
chmod 755 "$initramfs/bin/busybox"
# Each module after the ones it needs (named in its .modinfo section), in load order.
declare -A loaded=()
load_order=()
add_module() {  # NAME
  local name=$1 file dependency
  [ -n "${loaded[$name]:-}" ] && return
  loaded[$name]=1
  file=$(find "$module_dir/kernel" -name "$name.ko" -o -name "${name//_/-}.ko" | head -n 1)
  [ -n "$file" ] || fail "kernel $release has no module $name"
  for dependency in $(readelf -p .modinfo "$file" | sed -n 's/.*\] *depends=//p' | tr , ' '); do
    add_module "$dependency"
  done
  load_order+=("$file")
}
for module in "${modules[@]}"; do
  add_module "$module"
done
n=10
for file in "${load_order[@]}"; do
  cp "$file" "$initramfs/modules/$n-${file##*/}"
  n=$((n + 1))
done
# The first stage, in the initramfs: drivers, the root file system, this checkout under a
# throw-away layer at its own path, and the results directory; then the suite as the root's init.
# /tmp and /run are mounted before the checkout, which may itself lie below /tmp.
cat >"$initramfs/init" <<EOF
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc && mount -t sysfs sysfs /sys && mount -t devtmpfs devtmpfs /dev
for module in /modules/*.ko; do insmod "\$module" || echo "init: cannot load \$module"; done
for i in 1 2 3 4 5 6 7 8 9 10; do [ -b /dev/vda ] && break; sleep 0.2; done
mount -t ext4 /dev/vda /root &&
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose,ro tree /root/mnt/tree &&
  mount -t 9p -o trans=virtio,version=9p2000.L results /root/mnt/results &&
  mount -t tmpfs layer /root/mnt/layer &&
  mkdir /root/mnt/layer/upper /root/mnt/layer/work &&
  mount -t tmpfs tmpfs /root/tmp && mount -t tmpfs tmpfs /root/run &&
  mkdir -p /root$top &&
  mount -t overlay overlay -o lowerdir=/root/mnt/tree,upperdir=/root/mnt/layer/upper,workdir=/root/mnt/layer/work /root$top &&
  cp /suite /root/mnt/layer/suite &&
  mount --move /dev /root/dev && umount /sys /proc &&
  exec switch_root /root /bin/bash /mnt/layer/suite
echo "init: could not set up the root file system"
poweroff -f
EOF
# The second stage, the root's init: the file systems a system has, then the suite.
cat >"$initramfs/suite" <<EOF
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
mount -t proc proc /proc && mount -t sysfs sysfs /sys &&
  mkdir -p /dev/pts /dev/shm && mount -t devpts -o newinstance,ptmxmode=0666 devpts /dev/pts &&
  mount -t tmpfs tmpfs /dev/shm &&
  ldconfig && echo wrenkit-arm >/proc/sys/kernel/hostname || echo "suite: the system could not be set up"
cd /
uname -srm >/mnt/results/uname
ctest --test-dir $top/$tree/tests --output-on-failure -j "\$(nproc)" ${*:+$(printf '%q ' "$@")} 2>&1 |
  tee /mnt/results/ctest.log >/dev/console
echo "\${PIPESTATUS[0]}" >/mnt/results/status
sync
/sbin/busybox poweroff -f
EOF
chmod 755 "$initramfs/init"
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1 >"$state/initramfs.gz") || fail "no initramfs"
phase "kernel $release, initramfs with ${#load_order[@]} modules"

# --- Boot and run. The root file system is used as a snapshot: the image stays as it is.
results=$state/results
rm -rf "$results" && mkdir -p "$results" || exit 1
console=$state/console.log
timeout --foreground 40m qemu-system-arm -M virt,highmem=off -cpu cortex-a15 -smp "$(nproc)" -m 1536 \
  -display none -monitor none -nic none -serial "file:$console" -no-reboot \
  -kernel "$boot/kernel/boot/vmlinuz-$release" -initrd "$state/initramfs.gz" \
  -append "console=ttyAMA0 rdinit=/init panic=-1 quiet loglevel=3" \
  -drive "file=$image,format=raw,if=none,id=root,snapshot=on" -device virtio-blk-device,drive=root \
  -fsdev "local,id=tree,path=$top,security_model=none,readonly=on" \
  -device virtio-9p-device,fsdev=tree,mount_tag=tree \
  -fsdev "local,id=results,path=$results,security_model=none" \
  -device virtio-9p-device,fsdev=results,mount_tag=results
qemu_status=$?
phase "guest ran"

if [ ! -s "$results/status" ]; then
  tail -n 40 "$console"
  fail "the guest did not finish the suite (emulator status $qemu_status; console in $console)"
fi
echo "guest: $(cat "$results/uname")"
sed -n '/tests passed/,$p' "$results/ctest.log"
ctest_summary "$results/ctest.log" || { cat "$results/ctest.log"; fail "no summary from ctest"; }
for name in "${ctest_skipped_names[@]}"; do
  echo "system: skipped: $name"
done
echo "system: $ctest_passed passed, $ctest_failed failed, $ctest_skipped skipped"
[ "$ctest_failed" -eq 0 ] && [ "$(cat "$results/status")" = 0 ]
