#!/usr/bin/env bash
# The manual as installed below ROOT (an unpacked package, or an install tree whose prefix is
# ROOT/usr): "info '(wrenkit) test invocation'", as the help text of test and [ suggests, shows that
# node; the other nodes are there; its directory entries name "wrenkit test", "wrenkit [" and launcher
# (the system's own test has an entry "test"). With TEXI and
# INCLUDE_DIR, the source also builds without a single warning from makeinfo.
# Usage: info_manual.sh ROOT [TEXI INCLUDE_DIR]
set -uo pipefail
root=$1 texi=${2:-} include=${3:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

info_dir=$root/usr/share/info
manual=$(ls "$info_dir"/wrenkit.info "$info_dir"/wrenkit.info.gz 2>/dev/null | head -n 1)
[ -n "$manual" ] || { echo "FAIL: no wrenkit.info or wrenkit.info.gz in $info_dir"; exit 1; }

# node NODE WORDS...: info shows NODE (it falls back to another node when one is missing, so the
# header line decides) and the node has each of WORDS.
node() {
  local name=$1 page
  shift
  page=$(env -u INFODIR INFOPATH="$info_dir" LC_ALL=C.UTF-8 info --output=- "(wrenkit) $name" 2>&1) ||
    { fail "info '(wrenkit) $name' failed: $page"; return; }
  [[ "$(head -n 1 <<<"$page")" == "File: wrenkit.info,  Node: $name,"* ]] ||
    { fail "info '(wrenkit) $name' shows: $(head -n 1 <<<"$page")"; return; }
  local word
  for word in "$@"; do
    grep -qF -- "$word" <<<"$page" || fail "node $name lacks: $word"
  done
}
node 'test invocation' '[ EXPRESSION ]' '--version' 'missing' 'Exit status::' 'Integer tests::'
node 'Integer tests' '-l STRING' '18446744073709551616'
node 'Exit status' 'An error'
node 'launcher invocation' 'PERL5LIB'
node 'daemon' 'NOCHDIR' 'ENODEV'

# The entries that Debian's install-info trigger puts in the info directory.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if install-info --info-dir="$dir" "$manual" >/dev/null 2>&1; then
  for entry in '* wrenkit test: (wrenkit)test invocation.' '* wrenkit [: (wrenkit)test invocation.' \
    '* launcher: (wrenkit)launcher invocation.'; do
    grep -qF -- "$entry" "$dir/dir" || fail "info directory lacks: $entry"
  done
  # The entries reach the node by their names, as the README tells users to ask for it.
  for entry in 'wrenkit test' 'wrenkit ['; do
    page=$(env -u INFODIR INFOPATH="$dir:$info_dir" LC_ALL=C.UTF-8 info --output=- "$entry" 2>&1 | head -n 1)
    [[ "$page" == "File: wrenkit.info,  Node: test invocation,"* ]] || fail "info '$entry' shows: $page"
  done
else
  fail "install-info rejects $manual"
fi

if [ -n "$texi" ]; then
  warnings=$(cd "$(dirname "$texi")" && makeinfo --no-split -I "$include" -o /dev/null "$(basename "$texi")" 2>&1) ||
    fail "makeinfo failed"
  [ -z "$warnings" ] || fail "makeinfo: $warnings"
fi

[ "$failures" -eq 0 ] || exit 1
echo "manual $manual: nodes shown by info, directory entries complete"
