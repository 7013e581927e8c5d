#!/usr/bin/env bash
# lintian.sh CHANGES: Debian's package checker on the upload record of a package build and on the
# packages it lists, every tag shown (pedantic and informational ones too). Passes when no tag is an
# error or a warning and none is about hardening; the others are listed.
set -uo pipefail
changes=$1
[ -f "$changes" ] || { echo "FAIL: no $changes"; exit 1; }

# lintian says so on standard error when run as root; that is all it says there. Its manual-page
# check makes a pattern of each program's name unescaped, breaks on "[" and then skips the whole
# package: that one check is left out (the manual pages have a test of their own, with mandoc).
tags=$(lintian --fail-on none --display-info --pedantic --display-experimental -X documentation/manual \
  "$changes" 2>/dev/null) || {
  echo "FAIL: lintian could not check $changes"
  exit 1
}
[ -z "$tags" ] || printf '%s\n' "$tags"
bad=$(grep -E '^[EW]: |hardening' <<<"$tags")
if [ -n "$bad" ]; then
  printf 'FAIL: errors, warnings or hardening tags:\n%s\n' "$bad"
  exit 1
fi
echo "lintian: $changes passes"
