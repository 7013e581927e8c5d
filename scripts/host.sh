# Sourced by the commands that run on the machine itself (build.sh, check.sh, env.sh): what they
# need of it, checked before anything is changed, and the one lock of a checkout; and by those that
# make or enter roots, there or in an environment (the archives, make_root, enter_root); and by
# those that time their legs (children_cpu). Expects $top (the checkout) and a function fail
# MESSAGE.

releases=(bookworm trixie)

# The space one release takes under build/: its environment (about 3.5 GB) with its trees,
# packages and real-kernel guest (about 4 GB), with room to spare.
gib_per_release=10

# children_cpu VAR: in VAR, the CPU time (user and system, whole seconds) that the calling shell's
# children have used, those that ended and were waited for, with theirs: bash's times, its second
# line ("0m12.345s 0m1.234s"). Not in a subshell, which starts from nothing.
children_cpu() {
  local file=${TMPDIR:-/tmp}/wk-times.$BASHPID shell user sys total=0 part seconds
  times >"$file" && { read -r shell; read -r user sys; } <"$file"
  rm -f "$file"
  for part in "${user:-0m0s}" "${sys:-0m0s}"; do
    seconds=${part#*m}
    total=$((total + 10#${part%%m*} * 60 + 10#${seconds%%[.,]*}))
  done
  printf -v "$1" '%d' "$total"
}

# archives: prints "MAIN SECURITY", the addresses of Debian's main and security archives that this
# machine's apt configuration names. apt's own reading of its sources gives them: where package
# lists were downloaded it names each archive's origin (those lines come first); without them it
# gives the suites as written, where the security archive is the one whose suite ends in -security
# (or /updates).
archives() {
  local format='$(TARGET_OF) $(IDENTIFIER) $(REPO_URI) $(RELEASE) $(ORIGIN) $(LABEL)'
  { apt-get indextargets --format "$format"; apt-get indextargets --no-release-info --format "$format"; } 2>/dev/null |
    awk '$1 == "deb" && $2 == "Packages" {
        uri = $3; sub(/\/+$/, "", uri)
        if ($5 == "$(ORIGIN)") {
          security = $4 ~ /(-security|\/updates)$/
          if (!security && $4 ~ /[-\/]/) next
        } else if ($5 != "Debian") next
        else security = $6 == "Debian-Security"
        if (security && s == "") s = uri
        if (!security && m == "") m = uri
      }
      END { if (m != "" && s != "") print m, s }'
}

# How often apt tries a failed download again, waiting longer each time (in the environments and
# the roots of make_root): a download that fails for a moment does not fail the run.
apt_retries=8

# apt_proxies: the machine's apt proxy settings, one "Acquire::...::Proxy ..." line each, as
# apt-config shows them; mmdebstrap and apt inside the environments take the same.
apt_proxies() {
  apt-config dump 2>/dev/null | grep -E '^Acquire::[a-z]+::Proxy(::[^ ]+)? ' || true
}

# archive_sources RELEASE: the apt sources of RELEASE's main, updates and security suites, one
# "deb URI SUITE main" line each, from archives.
archive_sources() {
  local main_uri security_uri
  read -r main_uri security_uri < <(archives) || { echo "no Debian archive in this system's apt configuration" >&2; return 1; }
  printf '%s\n' "deb $main_uri $1 main" "deb $main_uri $1-updates main" "deb $security_uri $1-security main"
}

# make_root RELEASE TARGET [OPTION...]: mmdebstrap --mode=root with the OPTIONs makes a root of
# RELEASE at TARGET (a directory or a tarball) from archive_sources, with the machine's apt
# proxies. In mount and PID namespaces of its own, so that whatever mmdebstrap mounts or starts
# dies with it: unshare ignores INT and TERM while it waits, but killing it kills all inside.
# Without the lock descriptors: apt's hooks in mmdebstrap take the next free ones, and dash reads
# only one digit. With exec_root set, the shell becomes unshare (to be run in the background and
# killed).
make_root() {
  local release=$1 target=$2 line
  shift 2
  local -a sources options=()
  mapfile -t sources < <(archive_sources "$release")
  [ ${#sources[@]} = 3 ] || return 1
  options+=(--aptopt="Acquire::Retries \"$apt_retries\"")
  while read -r line; do options+=(--aptopt="$line"); done < <(apt_proxies)
  ${exec_root:+exec} unshare --mount --pid --fork --kill-child --propagation private -- mmdebstrap --mode=root \
    "${options[@]}" "$@" "$release" "$target" "${sources[@]}" 6>&- 7>&- 8>&- 9>&-
}

# host_ready: stops with one line where the commands cannot work here, before anything is changed;
# then installs what the machine lacks of `setup.sh --packages host`, and nothing else.
host_ready() {
  [ "$(id -u)" = 0 ] || fail "run as root: the environments are made and entered by root (mmdebstrap, mount, chroot)"
  local id version wanted missing=() package installed
  id=$(. /etc/os-release && echo "${ID-} ${VERSION_ID-}")
  mapfile -t wanted < <(bash "$top/scripts/setup.sh" --packages host)
  installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' 2>/dev/null | awk '$2 == "ii" { print $1 }')
  for package in "${wanted[@]}"; do
    grep -qxF "$package" <<<"$installed" || missing+=("$package")
  done
  case $id in
    "debian 12" | "debian 13") ;;
    *)
      command -v mmdebstrap >/dev/null ||
        fail "this system ($id) is neither Debian 12 nor 13 and has no mmdebstrap: install mmdebstrap, git and mount"
      ;;
  esac
  [ -s /usr/share/keyrings/debian-archive-keyring.gpg ] ||
    fail "no Debian archive keyring (/usr/share/keyrings/debian-archive-keyring.gpg, package debian-archive-keyring)"
  [ -n "$(archives)" ] ||
    fail "the apt configuration names no Debian archive with its security archive (see apt-get indextargets)"
  # Root in a user namespace cannot make device nodes or change to every group, as the
  # environments' packages do.
  [ "$(awk '{ print $1, $2, $3 }' /proc/self/uid_map)" = "0 0 4294967295" ] && unshare --mount true 2>/dev/null ||
    fail "mount namespaces as the machine's real root are refused here (an unprivileged container?): the environments need them"
  local release need=0 free
  for release in "${releases[@]}"; do
    [ -e "$(env_root "$release")/var/lib/wk-env/recipe" ] || need=$((need + gib_per_release))
  done
  mkdir -p "$top/build"
  free=$(($(df -P -k "$top/build" | awk 'NR == 2 { print $4 }') / 1024 / 1024))
  [ "$free" -ge "$need" ] ||
    fail "too little free disk: the environments to make need about $need GiB under $top/build, $free GiB are free"
  if [ ${#missing[@]} -gt 0 ]; then
    case $id in "debian 12" | "debian 13") ;; *) fail "missing here: ${missing[*]}" ;; esac
    echo "host: installing ${missing[*]} (without recommended packages)" >&2
    apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 ||
      fail "installing ${missing[*]} failed"
  fi
}

# env_root RELEASE: where RELEASE's environment lives (WK_ENV_DIR shares one between checkouts).
env_root() {
  echo "${WK_ENV_DIR:-$top/build/env}/$1"
}

# hold_lock: one run at a time in a checkout. The lock is build/.lock, held on descriptor 7; a
# command started by one that holds it inherits the descriptor and goes on under the same lock.
hold_lock() {
  local lock=$top/build/.lock
  mkdir -p "$top/build"
  if ! { [ -e /proc/self/fd/7 ] && [ /proc/self/fd/7 -ef "$lock" ]; }; then
    exec 7>>"$lock"
  fi
  flock -n 7 || fail "another run holds this checkout's lock, $lock (flock); wait for it to end"
}

# enter_root ROOT [SOURCE=TARGET...] -- [NAME=VALUE...] COMMAND [ARG...]: runs COMMAND in the
# root file system ROOT, with a clean environment of the variables named, and each SOURCE of this
# machine bound at TARGET inside: in private mount and PID namespaces, the root bound onto itself
# (so that / is a mount point inside), tmpfs /tmp and /run, /proc, a read-only /sys and a /dev of
# its own with a devpts instance; then ROOT becomes the root (pivot_root, or chroot in a root
# without umount). Every mount dies with the namespaces, and every process with COMMAND (--kill-child): nothing stays behind on the machine. By hand, because
# mmdebstrap makes roots but does not enter them, and systemd-nspawn would need systemd running on
# the machine. With exec_root set, the shell becomes the command.
enter_root() {
  local at=$1
  shift
  local -a binds=()
  while [ "$1" != -- ]; do binds+=("$1"); shift; done
  shift
  ${exec_root:+exec} unshare --mount --pid --fork --kill-child --propagation private -- bash -euc '
    at=$1; shift
    binds=()
    while [ "$1" != -- ]; do binds+=("$1"); shift; done
    shift
    mount --bind "$at" "$at"
    # /tmp and /run first: a bound tree may itself lie below /tmp (as a fresh clone there does).
    mount -t tmpfs -o mode=1777 tmp "$at/tmp"
    mount -t tmpfs -o mode=755 run "$at/run"
    for bind in "${binds[@]}"; do
      mkdir -p "$at${bind#*=}"
      mount --bind "${bind%%=*}" "$at${bind#*=}"
    done
    mount -t proc proc "$at/proc"
    mount -t sysfs -o ro sysfs "$at/sys"
    mount -t tmpfs -o mode=755,size=64m dev "$at/dev"
    for node in null zero full random urandom tty; do
      touch "$at/dev/$node"
      mount --bind "/dev/$node" "$at/dev/$node"
    done
    mkdir "$at/dev/pts" "$at/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$at/dev/pts"
    ln -s pts/ptmx "$at/dev/ptmx"
    mount -t tmpfs -o mode=1777 shm "$at/dev/shm"
    ln -s /proc/self/fd "$at/dev/fd"
    ln -s /proc/self/fd/0 "$at/dev/stdin"
    ln -s /proc/self/fd/1 "$at/dev/stdout"
    ln -s /proc/self/fd/2 "$at/dev/stderr"
    if [ -e /etc/resolv.conf ]; then
      # The mount point is made once, never removed on entry: removing it would detach the same
      # mount of every other run inside (a shared environment), whose look-ups would then fail.
      if [ -L "$at/etc/resolv.conf" ] || [ ! -f "$at/etc/resolv.conf" ]; then
        rm -f "$at/etc/resolv.conf" && touch "$at/etc/resolv.conf"
      fi
      mount --bind -o ro /etc/resolv.conf "$at/etc/resolv.conf"
    fi
    # pivot_root rather than chroot where the root has umount to detach the root of the machine
    # (stacked on the new one by "pivot_root . ."), as the environments do: inside a chroot the
    # kernel refuses new user namespaces, in which the guest is configured (check-system.sh).
    if [ -x "$at/usr/bin/umount" ] || [ -x "$at/bin/umount" ]; then
      cd "$at"
      pivot_root . .
      umount -l .
      cd /
      exec /usr/bin/env -i "$@"
    fi
    exec chroot "$at" /usr/bin/env -i "$@"
  ' enter "$at" "${binds[@]}" -- "$@"
}

# in_own_user_namespace COMMAND [ARG...]: runs COMMAND as root of a new user namespace that maps
# every user and group id to itself (maintainer scripts chown to system ids), with mount, PID and
# network namespaces of its own and a /proc of its PID namespace. Inside scripts/env.sh's
# environments too: they are entered by pivot_root, not chroot, where the kernel refuses new user
# namespaces. The maps are written here because unshare maps more than one id only through
# newuidmap, which would need ranges in /etc/subuid and /etc/subgid; root may write them itself.
in_own_user_namespace() {
  local pid own
  # The child waits for its maps, the parent for the child's new namespace; neither hangs if the
  # other has ended.
  unshare --user -- bash -c 'until read -r _ </proc/self/uid_map; do sleep 0.01; done
    exec unshare --mount --pid --net --fork --mount-proc --propagation private -- "$@"' unshare "$@" &
  pid=$!
  own=$(readlink /proc/self/ns/user)
  while kill -0 "$pid" 2>/dev/null && [ "$(readlink "/proc/$pid/ns/user")" = "$own" ]; do sleep 0.01; done
  if ! { echo "0 0 4294967295" >"/proc/$pid/uid_map" && echo "0 0 4294967295" >"/proc/$pid/gid_map"; } 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    return 1
  fi
  wait "$pid"
}
