#!/usr/bin/env bash
# check-system.sh [--results FILE] [--no-package] [CTEST ARG...]: runs the armhf test suite on a real
# 32-bit ARM Linux kernel, in full-system emulation: no ARM hardware needed. The kernel is Debian's
# ARMv7 multiplatform one; the root file system is unpacked from Debian's armhf packages; a small
# initramfs of our own loads the drivers, mounts the root file system and this checkout
# (read-only, at the same path, with a throw-away layer on top), and the suite of the armhf-system
# tree runs there as it would on a board; then the package of this release (build/deb, made by
# scripts/package.sh armhf) is installed, run, removed and purged there with dpkg. The results come
# back through a shared directory under build/system; downloads and the root file system are kept
# there for the next run. Nothing of the machine it runs on is changed. Arguments after the options
# are handed to ctest (-R NAME, -V).
#
# The results: one line a test in FILE ("passed NAME", "failed NAME", "skipped NAME"; "failed WHY"
# where the run could not count), as scripts/legs.sh leaves them for scripts/check.sh. Without a
# package of this release the package checks fail, unless --no-package leaves them out (a skip).
#
# The release is the one this script runs in: its apt chooses the packages and the kernel, its
# dpkg names the Perl library, its localedef made the locale archive. Run it in a build
# environment: bash scripts/env.sh trixie bash scripts/check-system.sh.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
state=$top/build/system
tree=build/armhf-system
mkdir -p "$state"
results_file=/dev/null want_package=yes
while [ $# -gt 0 ]; do
  case $1 in
    --results) results_file=$2; shift 2 ;;
    --no-package) want_package=no; shift ;;
    *) break ;;
  esac
done
release_name=$(. /etc/os-release && echo "$VERSION_CODENAME")

log() { printf 'system: %s\n' "$*"; }
fail() { log "$*"; echo "failed $*" >"$results_file"; exit 1; }
phase_start=$SECONDS
phase() {  # NAME: reports the time the previous phase took
  log "$1 ($((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
}

# What the suite needs in the guest (scripts/setup.sh keeps the list), and the Perl library the
# launcher was built against: the one the installed development package names.
mapfile -t packages < <(bash scripts/setup.sh --packages guest "$release_name")
mapfile -t arch_independent < <(bash scripts/setup.sh --packages guest-all "$release_name")
[ ${#packages[@]} -gt 0 ] || fail "no guest package list for $release_name"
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
armmp_kernel() {
  apt-cache depends linux-image-armmp:armhf 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[^ ]*-armmp\)\(:armhf\)\?$/\1/p' | head -n 1
}
kernel_package=$(armmp_kernel)
# A freshly made environment keeps no package lists: fetch them once.
if [ -z "$kernel_package" ]; then
  apt-get update -q >"$state/apt-update.log" 2>&1 || { cat "$state/apt-update.log"; fail "apt-get update failed"; }
  kernel_package=$(armmp_kernel)
fi
[ -n "$kernel_package" ] || fail "no armhf multiplatform kernel known to apt"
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
# busybox, for the initramfs and the guest's power-off, in /bin or /usr/bin as the release has it.
member=$(dpkg-deb -c "$debs"/busybox-static_*.deb | awk '$NF ~ /^\.\/(usr\/)?bin\/busybox$/ { print $NF }')
dpkg-deb --fsys-tarfile "$debs"/busybox-static_*.deb | tar -xO "$member" >"$state/busybox" &&
  chmod 755 "$state/busybox" || fail "no busybox in the busybox-static package"
phase "packages: $(wc -l <<<"$versions"), $(du -sh "$debs" | cut -f1)"

# --- The root file system: the packages unpacked (no maintainer scripts), with a package
# database that knows what they hold, a few files of our own, the test locales and busybox for
# the power-off. base-files goes first: where it ships /bin, /lib and /sbin as links into /usr (a
# merged /usr), the other packages are unpacked through those links, never over them.
image=$state/root.img
# The locale archive that scripts/setup.sh generated with this machine's localedef holds the test
# locales. The guest's C library must read it, so both must be the same C library version (the
# archive's format does not depend on the architecture, but it may change between versions).
host_libc=$(dpkg-query -W -f='${Version}' libc-bin | sed 's/-[^-]*$//')
guest_libc=$(sed -n 's/^libc6=\([^ ]*\) armhf$/\1/p' <<<"$versions" | sed 's/-[^-]*$//')
[ "$host_libc" = "$guest_libc" ] ||
  fail "the guest's C library is $guest_libc, this machine's localedef is of $host_libc"
# The image is made again when the packages, the locale archive or this section change.
root_key=$( { echo "$versions"; sha256sum </usr/lib/locale/locale-archive
  sed -n '/^# --- The root file system/,/^# --- Kernel/p' "$0"; } | sha256sum | cut -d' ' -f1)
if [ "$(cat "$state/root.key" 2>/dev/null)" != "$root_key" ]; then
  root=$state/root
  rm -rf "$root" "$image" "$state/root.key" && mkdir -p "$root/var/lib/dpkg/info" || exit 1
  control=$state/control
  declare -A unpacked=()
  for deb in "$debs"/base-files_*.deb "$debs"/*.deb; do
    case ${deb##*/} in linux-image-* | busybox-static_*) continue ;; esac
    [ -n "${unpacked[$deb]:-}" ] && continue
    unpacked[$deb]=1
    # The package's files, and its entry in the database: its control fields as installed, its
    # file list and checksums under the name dpkg gives them (with the architecture for a
    # package of which every architecture may be installed).
    rm -rf "$control" && dpkg-deb -e "$deb" "$control" || fail "no control data in ${deb##*/}"
    name=$(sed -n 's/^Package: //p' "$control/control")
    grep -qx 'Multi-Arch: same' "$control/control" && name+=:$(sed -n 's/^Architecture: //p' "$control/control")
    dpkg-deb --fsys-tarfile "$deb" | tar -x --keep-directory-symlink -v -C "$root" |
      sed 's|^\./|/|; s|/$||; s|^/*$|/.|' >"$root/var/lib/dpkg/info/$name.list" ||
      fail "unpacking ${deb##*/} failed"
    [ -e "$control/md5sums" ] && cp "$control/md5sums" "$root/var/lib/dpkg/info/$name.md5sums"
    {
      sed '/^$/d; 1a Status: install ok installed' "$control/control"
      if [ -s "$control/conffiles" ]; then
        echo "Conffiles:"
        # Lines with a flag before the name (remove-on-upgrade) are not installed files.
        while read -r file; do
          [ "${file#/}" != "$file" ] && [ -f "$root$file" ] &&
            echo " $file $(md5sum <"$root$file" | cut -d' ' -f1)"
        done <"$control/conffiles"
      fi
      echo
    } >>"$root/var/lib/dpkg/status"
  done
  rm -rf "$control"
  touch "$root/var/lib/dpkg/available" "$root/var/lib/dpkg/diversions" "$root/var/lib/dpkg/statoverride"
  mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  printf '%s\n' 'root:x:0:0:root:/root:/bin/bash' 'nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin' \
    >"$root/etc/passwd"
  printf '%s\n' 'root:x:0:' 'nogroup:x:65534:' >"$root/etc/group"
  echo wrenkit-arm >"$root/etc/hostname"
  [ -e "$root/bin/sh" ] || ln -s dash "$root/bin/sh"
  cp /usr/lib/locale/locale-archive "$root/usr/lib/locale/" || fail "no locale archive on this machine"
  cp "$state/busybox" "$root/sbin/busybox" || fail "no busybox"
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
# The modules lie in /lib/modules, or in /usr/lib/modules where /usr is merged.
modules_root=$(ls -d "$boot"/kernel/{usr/,}lib/modules 2>/dev/null | head -n 1)
release=$(ls "$modules_root")
module_dir=$modules_root/$release
initramfs=$state/initramfs
rm -rf "$initramfs" && mkdir -p "$initramfs"/{bin,modules,root,proc,sys,dev}
cp "$state/busybox" "$initramfs/bin/busybox" || exit 1
# Each module after the ones it needs (named in its .modinfo section), in load order. Compressed
# modules are decompressed here, once for each kernel: busybox's insmod loads plain ones only.
declare -A loaded=()
load_order=()
add_module() {  # NAME
  local name=$1 file dependency plain
  [ -n "${loaded[$name]:-}" ] && return
  loaded[$name]=1
  file=$(find "$module_dir/kernel" \( -name "$name.ko" -o -name "$name.ko.xz" \
    -o -name "${name//_/-}.ko" -o -name "${name//_/-}.ko.xz" \) | head -n 1)
  [ -n "$file" ] || fail "kernel $release has no module $name"
  if [ "${file%.xz}" != "$file" ]; then
    plain=$boot/plain/$(basename "${file%.xz}")
    [ -e "$plain" ] || { mkdir -p "$boot/plain" && xz -dc "$file" >"$plain.part" && mv "$plain.part" "$plain"; } ||
      fail "cannot decompress $file (xz-utils)"
    file=$plain
  fi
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
ctest --test-dir $top/$tree/tests --output-on-failure -j "\$(nproc)" --output-junit /mnt/results/ctest.xml \
  ${*:+$(printf '%q ' "$@")} 2>&1 |
  tee /mnt/results/ctest.log >/dev/console
echo "\${PIPESTATUS[0]}" >/mnt/results/status
if [ -e $state/package/check ]; then
  bash $state/package/check $state/package 2>&1 | tee /mnt/results/package.log >/dev/console
fi
sync
/sbin/busybox poweroff -f
EOF
chmod 755 "$initramfs/init"
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1 >"$state/initramfs.gz") || fail "no initramfs"
phase "kernel $release, initramfs with ${#load_order[@]} modules"

# --- The package of this release (scripts/package.sh armhf): the one in build/deb whose
# dependencies name this release's Perl library. After the suite, the guest installs it with
# dpkg, runs its programs once their checksums show they are the package's, removes and purges
# it, and compares the files it diverts with what was there before. The guest reads all of it
# from this checkout, in build/system/package.
package=
for deb in build/deb/wrenkit_*_armhf.deb; do
  [ -e "$deb" ] || continue
  dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -qxF "$perl_library" || continue
  if [ -z "$package" ] ||
    dpkg --compare-versions "$(dpkg-deb -f "$deb" Version)" gt "$(dpkg-deb -f "$package" Version)"; then
    package=$deb
  fi
done
rm -rf "$state/package"
if [ -n "$package" ]; then
  mkdir -p "$state/package" && cp "$package" "$state/package/wrenkit.deb" || exit 1
  for program in test '[' launcher; do
    echo "$(dpkg-deb --fsys-tarfile "$package" | tar -xO "./usr/bin/$program" | sha256sum | cut -d' ' -f1)" \
      "/usr/bin/$program"
  done >"$state/package/programs.sha256"
  grep '^/' debian/wrenkit.diverted >"$state/package/diverted"
  # The Perl the launcher must report: the version of the library's package, without its revision.
  sed -n "s/^$perl_library=\([0-9.]*\).*/\1/p" <<<"$versions" >"$state/package/perl-version"
  cat >"$state/package/check" <<'EOF'
# In the guest: each check prints "ok - WHAT" or "not ok - WHAT", with the details under it.
set -u
dir=$1
check() {  # WHAT COMMAND...: passes when COMMAND succeeds; returns its status
  local what=$1
  shift
  if "$@"; then echo "ok - $what"; else echo "not ok - $what"; return 1; fi
}
hash_of() {  # PATH: its checksum, where a link leads, or "absent" (a link stays a link)
  if [ -L "$1" ]; then echo "link to $(readlink "$1")"
  elif [ -e "$1" ]; then sha256sum <"$1" | cut -d' ' -f1
  else echo absent; fi
}
runs() {  # STATUS PROGRAM ARG...: PROGRAM exits with STATUS and prints nothing
  local want=$1 output status
  shift
  output=$("$@" 2>&1)
  status=$?
  [ "$status" = "$want" ] && [ -z "$output" ] && return
  echo "  $*: status $status (expected $want), output: $output"
  return 1
}
prints() {  # TEXT PROGRAM ARG...: PROGRAM exits with 0 and prints TEXT on standard output
  local want=$1 output status
  shift
  output=$("$@" 2>/tmp/stderr)
  status=$?
  [ "$status" = 0 ] && [ "$output" = "$want" ] && [ ! -s /tmp/stderr ] && return
  echo "  $*: status $status, output: $output (expected $want), errors: $(cat /tmp/stderr)"
  return 1
}
is_ours() {  # PROGRAM: its checksum is the one in the package
  local sum path
  while read -r sum path; do
    [ "$path" = "$1" ] && [ "$(hash_of "$1")" = "$sum" ] && return
  done <"$dir/programs.sha256"
  return 1
}
back() {  # PATH: as it was before the installation, and no longer diverted
  [ "$(hash_of "$1")" = "${before[$1]}" ] && [ ! -e "$1.distrib" ] && [ -z "$(dpkg-divert --listpackage "$1")" ]
}
mapfile -t diverted <"$dir/diverted"
declare -A before=()
for path in "${diverted[@]}"; do
  before[$path]=$(hash_of "$path")
done
version=$(dpkg-deb -f "$dir/wrenkit.deb" Version)

check "dpkg -i installs wrenkit $version" dpkg -i "$dir/wrenkit.deb"
for path in "${diverted[@]}"; do
  check "$path is diverted by wrenkit" [ "$(dpkg-divert --listpackage "$path")" = wrenkit ]
  if [ "${before[$path]}" != absent ]; then
    check "the other package's $path is kept as $path.distrib" [ "$(hash_of "$path.distrib")" = "${before[$path]}" ]
  fi
done
if check "/usr/bin/test is the package's" is_ours /usr/bin/test; then
  check "the installed test evaluates expressions" eval 'runs 0 /usr/bin/test 3 -lt 12 &&
    runs 1 /usr/bin/test abc = abd && runs 0 /usr/bin/test 99999999999999999999 -gt 1 &&
    runs 0 /usr/bin/test -d / -a ! -e /nonexistent && runs 1 /usr/bin/test ""'
fi
if check "/usr/bin/[ is the package's" is_ours '/usr/bin/['; then
  check "the installed [ evaluates expressions" eval 'runs 0 "/usr/bin/[" -n x "]" &&
    runs 1 "/usr/bin/[" 1 -eq 2 "]" && runs 0 "/usr/bin/[" "(" a = a ")" -o x = y "]"'
fi
if check "/usr/bin/launcher is the package's" is_ours /usr/bin/launcher; then
  /usr/bin/launcher -e 'printf "%vd", $^V' >/mnt/results/perl-version
  check "the installed launcher runs Perl $(cat "$dir/perl-version")" \
    prints "$(cat "$dir/perl-version")" /usr/bin/launcher -e 'printf "%vd", $^V'
  check "the installed launcher loads compiled extensions (POSIX, List::Util)" \
    prints "6 3" /usr/bin/launcher -MPOSIX=floor -MList::Util=sum -e 'print sum(1, 2, 3), " ", floor(7 / 2)'
  check "the installed launcher starts \$^X" \
    prints "/usr/bin/launcher 42" /usr/bin/launcher -e 'my $out = qx{$^X -e "print 6 * 7"}; print "$^X $out"'
fi

check "dpkg -r removes wrenkit" dpkg -r wrenkit
for path in "${diverted[@]}"; do
  check "after removal, $path is back as it was (${before[$path]:0:12})" back "$path"
done
check "the removal took the launcher away" [ ! -e /usr/bin/launcher ]
check "dpkg -P purges wrenkit" dpkg -P wrenkit
check "after the purge, dpkg knows no wrenkit" eval '! dpkg-query -W wrenkit >/dev/null 2>&1'
for path in "${diverted[@]}"; do
  check "after the purge, $path is as it was" back "$path"
done
EOF
fi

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
# The suite's tests, then the package's checks, each one result.
{
  python3 scripts/junit.py "$results/ctest.xml" || echo "failed ctest in the guest gave no report of its tests"
  [ "$(cat "$results/status")" = 0 ] || python3 scripts/junit.py "$results/ctest.xml" 2>/dev/null | grep -q '^failed ' ||
    echo "failed ctest in the guest exited with status $(cat "$results/status"), yet no test failed"
  if [ -z "$package" ] && [ "$want_package" = no ]; then
    echo "skipped the package checks (--no-package)"
  elif [ -z "$package" ]; then
    echo "failed the package checks: no wrenkit_*_armhf.deb for $perl_library in build/deb (scripts/package.sh armhf)"
  elif [ ! -s "$results/package.log" ]; then
    echo "failed the package checks: the guest did not run them"
  else
    sed -n 's/^ok - /passed package: /p; s/^not ok - /failed package: /p' "$results/package.log"
  fi
} >"$state/counts"
if [ -n "$package" ] && [ -s "$results/package.log" ]; then
  echo "guest: launcher -e 'printf \"%vd\", \$^V': $(cat "$results/perl-version" 2>/dev/null)"
  cat "$results/package.log"
fi
cp "$state/counts" "$results_file"
grep -v '^passed ' "$state/counts" | sed 's/^/system: /'
log "$(grep -c '^passed ' "$state/counts") passed, $(grep -c '^failed ' "$state/counts") failed, $(grep -c '^skipped ' "$state/counts") skipped"
! grep -q '^failed ' "$state/counts"
