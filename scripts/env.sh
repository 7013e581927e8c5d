#!/usr/bin/env bash
# env.sh RELEASE COMMAND [ARG...]: runs COMMAND (as root) in a clean build environment of the
# Debian release RELEASE (bookworm: Debian 12, trixie: Debian 13), in this tree (bound onto itself
# at the same path), and exits with its status. The environment is made with mmdebstrap from
# Debian's own packages, with armhf as a foreign architecture, the packages of
# `scripts/setup.sh --packages build RELEASE` and the test locales (setup.sh, run inside), and kept
# for the next run: it is made again when its recipe, archives or architectures change, packages
# that join the list are installed, it is upgraded when the archive changes, and an installation
# that was interrupted inside it is finished (dpkg --configure -a) or, failing that, it is made
# again.
#
# Where things are: the environment's root is build/env/RELEASE (WK_ENV_DIR names another folder
# of roots made by this script, to share them between checkouts); inside, build/ is the outside
# build/RELEASE, so each release's trees, packages and guest files stay apart.
#
# Entering (enter_root in scripts/host.sh): as real root, so that the tests which need mount
# namespaces, chown and setpriv run as on a host, with the tree bound at its own path.
set -euo pipefail
export LC_ALL=C  # one order for the sorted package lists, whoever runs this
cd "$(dirname "$0")/.."
top=$PWD

say() { printf 'env: %s\n' "$*" >&2; }
fail() { say "$*"; exit 1; }
source scripts/host.sh

[ $# -gt 1 ] || fail "usage: scripts/env.sh RELEASE COMMAND [ARG...] (RELEASE: ${releases[*]})"
release=$1
shift
grep -qxF "$release" < <(printf '%s\n' "${releases[@]}") || fail "unknown release '$release' (${releases[*]})"
say() { printf 'env %s: %s\n' "$release" "$*" >&2; }
[ ! -e /var/lib/wk-env/recipe ] || fail "already inside an environment"
host_ready
hold_lock

root=$(realpath -m "$(env_root "$release")")
builds=$top/build/$release
mkdir -p "$builds" "$(dirname "$root")"
# Bumped when the way the environment is made changes in a way the package list does not show.
recipe=2

# --- The archive: the addresses this machine's apt configuration names for Debian's main and
# security archives, with RELEASE's suites.
read -r main_uri security_uri < <(archives)
mapfile -t sources < <(archive_sources "$release")
mapfile -t proxies < <(apt_proxies)

# --- What the environment holds. Recommends are never installed: qemu-user's would register the
# emulator with the machine's kernel.
mapfile -t packages < <(bash scripts/setup.sh --packages build "$release" | sort -u)
[ ${#packages[@]} -gt 0 ] || fail "no package list for $release"
native=$(dpkg --print-architecture)
state_dir=$root/var/lib/wk-env
made_file=$state_dir/recipe
dates_file=$state_dir/archive-dates
sources_file=$state_dir/sources

# enter ROOT COMMAND [ARG...]: runs COMMAND in the environment at ROOT.
enter() {
  local at=$1
  shift
  # A clean environment, with this project's own settings and the machine's proxy variables.
  local -a environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    TERM="${TERM:-dumb}")
  local name
  for name in $(compgen -e); do
    case $name in WK_ENV_DIR) ;; WK_* | http_proxy | https_proxy | no_proxy) environment+=("$name=${!name}") ;; esac
  done
  # apt tries a failed download again, waiting longer each time (scripts/host.sh).
  echo "Acquire::Retries \"$apt_retries\";" >"$at/etc/apt/apt.conf.d/80wk-retries"
  # The machine's apt proxy settings, as they are now.
  if [ ${#proxies[@]} -gt 0 ]; then
    printf '%s\n' "${proxies[@]}" >"$at/etc/apt/apt.conf.d/80wk-proxy"
  else
    rm -f "$at/etc/apt/apt.conf.d/80wk-proxy"
  fi
  enter_root "$at" "$top=$top" "$builds=$top/build" -- "${environment[@]}" \
    /bin/bash -c 'cd "$1" && shift && "$@"; exit $?' enter "$top" "$@"
}

# archive_dates: the Date of each suite's InRelease file, one "SUITE DATE" line a suite.
archive_dates() {
  local source uri suite file
  file=$(mktemp)
  for source in "${sources[@]}"; do
    read -r _ uri suite _ <<<"$source"
    /usr/lib/apt/apt-helper -q download-file "$uri/dists/$suite/InRelease" "$file" >/dev/null 2>&1 ||
      { rm -f "$file"; return 1; }
    echo "$suite $(sed -n 's/^Date: //p' "$file")"
  done
  rm -f "$file"
}

# missing_packages: the wanted packages that the environment's package database does not show
# installed (multi-arch packages are listed with their architecture, others without).
missing_packages() {
  local installed
  installed=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${binary:Package} ${db:Status-Abbrev}\n' |
    awk '$2 == "ii" { print $1 }')
  for package in "${packages[@]}"; do
    grep -qxF -e "$package" -e "$package:$native" <<<"$installed" || echo "$package"
  done
}

# missing_locales: the test locales (scripts/test-locales.gen) that the environment's locale.gen
# does not list.
missing_locales() {
  local entry
  while read -r entry; do
    grep -qxF "$entry" "$root/etc/locale.gen" 2>/dev/null || echo "${entry%% *}"
  done < <(grep -v '^#' scripts/test-locales.gen)
}

# freshness: 0 when the environment is up to date; 1 when it must be made (again: there is none,
# or its recipe, sources or architectures changed); 4 when an installation inside it was
# interrupted; 3 when wanted packages are missing, which installing them gives as making it again
# would; 5 when test locales joined the list (setup.sh inside makes them); 2 when the archive has
# changed since it was made or last upgraded. Packages that left the
# list stay until it is made again: checkouts that share one environment may want a little more
# or less.
freshness() {
  if [ "$(cat "$made_file" 2>/dev/null)" != "$recipe" ] ||
    [ "$(cat "$sources_file" 2>/dev/null)" != "$(printf '%s\n' "${sources[@]}")" ] ||
    [ "$(cat "$root/var/lib/dpkg/arch")" != "$(printf '%s\n' "$native" armhf)" ]; then
    say "no environment in $root, or its recipe, archives or architectures changed"
    return 1
  fi
  if [ -n "$(dpkg --admindir="$root/var/lib/dpkg" --audit 2>&1)" ]; then
    say "an installation inside it was interrupted (dpkg --audit is not empty)"
    return 4
  fi
  added=$(missing_packages)
  [ -z "$added" ] || { say "packages joined the list: "$added; return 3; }
  locales_added=$(missing_locales)
  [ -z "$locales_added" ] || { say "test locales joined the list: "$locales_added; return 5; }
  if ! dates=$(archive_dates); then
    say "the archive cannot be reached: going on with the environment as it is"
    return 0
  fi
  [ "$dates" = "$(cat "$dates_file" 2>/dev/null)" ] || { say "the archive changed"; return 2; }
}

apt_in() {  # COMMAND...: runs an apt-get command inside, non-interactively, after fetching the lists
  enter "$root" bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"' apt "$@" >&2
}

# remove_tree DIR: removes DIR without crossing into anything mounted below it.
remove_tree() {
  [ ! -e "$1" ] || rm -rf --one-file-system "$1"
}

make_environment() {
  local new=$root.new start=$SECONDS before after
  say "making the environment in $root"
  dates=$(archive_dates) || fail "cannot reach the archive ($main_uri) to make the environment"
  remove_tree "$new"
  remove_tree "$root.old"
  before=$(ls /proc/sys/fs/binfmt_misc 2>/dev/null || true)
  # Interrupted, the half-made root goes, once the namespaces mmdebstrap mounted and ran in have
  # ended (killing unshare kills all inside). Run in the background, so that a signal reaches the
  # trap at once.
  trap 'kill -KILL "$pid" 2>/dev/null; wait "$pid" || true; remove_tree "$new"; say "interrupted: removed $new"; exit 130' INT TERM HUP
  exec_root=1 make_root "$release" "$new" --variant=apt --architectures="$native,armhf" \
    --aptopt='APT::Install-Recommends "false"' --skip=cleanup/apt/lists \
    --include="$(IFS=,; echo "${packages[*]}")" >&2 &
  pid=$!
  wait "$pid" || { remove_tree "$new"; fail "mmdebstrap failed; removed $new"; }
  after=$(ls /proc/sys/fs/binfmt_misc 2>/dev/null || true)
  [ "$before" = "$after" ] || fail "installing changed the machine's binfmt_misc registrations"
  # The test locales (in the environment's locale.gen), by the script that sets up a Debian
  # system; it must find every package there already.
  local output
  output=$(enter "$new" bash scripts/setup.sh 2>&1) || { echo "$output" >&2; fail "setup.sh failed inside"; }
  echo "$output" >&2
  ! grep -q '^setup: installing' <<<"$output" || fail "setup.sh inside found packages missing"
  trap - INT TERM HUP
  mkdir -p "$new/var/lib/wk-env"
  echo "$dates" >"$new/var/lib/wk-env/archive-dates"
  printf '%s\n' "${sources[@]}" >"$new/var/lib/wk-env/sources"
  echo "$recipe" >"$new/var/lib/wk-env/recipe"
  [ ! -e "$root" ] || mv "$root" "$root.old"
  mv "$new" "$root"
  remove_tree "$root.old"
  say "made in $((SECONDS - start)) s"
}

# One check (and make) at a time, also between checkouts that share the environment. Whoever is
# inside holds its lock shared; making it again (which removes the old root) waits until they have
# all left, while installing, repairing or upgrading does not (as on a host, where builds run on
# during an upgrade). The check lock is taken first and never held inside, so the two cannot
# deadlock.
exec 8>"$root.check" 9>"$root.lock"
if ! flock -n 8; then
  say "waiting for another run to check the environment ($root.check)"
  flock 8
fi
# Up to three rounds: a repaired environment may still lack packages or an upgrade.
for round in 1 2 3; do
  freshness && fresh=0 || fresh=$?
  case $fresh in
    0) break ;;
    1)
      flock -n 9 || { say "waiting for the runs inside to leave ($root.lock)"; flock 9; }
      make_environment
      ;;
    2) apt_in dist-upgrade || fail "upgrading the environment failed"; echo "$dates" >"$dates_file" ;;
    3) apt_in install $added || fail "installing $added failed" ;;
    5) enter "$root" bash scripts/setup.sh >&2 || fail "setup.sh could not make the test locales inside" ;;
    4)
      if enter "$root" bash -c 'DEBIAN_FRONTEND=noninteractive dpkg --configure -a && apt-get -f -y -q install' >&2 &&
        [ -z "$(dpkg --admindir="$root/var/lib/dpkg" --audit 2>&1)" ]; then
        say "repaired: dpkg --configure -a finished the interrupted installation"
      else
        say "dpkg --configure -a could not finish it: making the environment again"
        flock 9
        make_environment
      fi
      ;;
  esac
done
flock -s 9
exec 8>&-

exec_root=1 enter "$root" "$@"
