#!/usr/bin/env bash
# lintian.sh CHANGES: Debian's package checker on the upload record of a package build and on the
# packages it lists, every tag shown (pedantic and informational ones too). Passes when no tag is an
# error or a warning and none is about hardening; the others are listed.
set -uo pipefail
changes=$1
[ -f "$changes" ] || { echo "FAIL: no $changes"; exit 1; }

# The manual-page check of lintian up to 2.122 (Debian 12's 2.116 and Debian 13's 2.122) makes a
# pattern of each program's name unescaped, breaks on "[" and then skips the whole package: there
# that one check is left out (the manual pages have a test of their own, with mandoc). A later
# lintian runs it; should it still break, what it says on standard error fails the test below.
version=$(lintian --print-version) || { echo "FAIL: no lintian"; exit 1; }
options=()
if dpkg --compare-versions "$version" le 2.122.0+deb13u1; then
  options+=(-X documentation/manual)
fi
echo "lintian $version${options:+ (without its manual-page check)}"

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
tags=$(lintian --fail-on none --display-info --pedantic --display-experimental "${options[@]}" \
  "$changes" 2>"$errors") || {
  cat "$errors"
  echo "FAIL: lintian could not check $changes"
  exit 1
}
# As root it says so on standard error; anything else there is a check that did not run.
if grep -v -x 'running with root privileges is not recommended!' "$errors"; then
  echo "FAIL: lintian did not check everything (above)"
  exit 1
fi
[ -z "$tags" ] || printf '%s\n' "$tags"
bad=$(grep -E '^[EW]: |hardening' <<<"$tags")
if [ -n "$bad" ]; then
  printf 'FAIL: errors, warnings or hardening tags:\n%s\n' "$bad"
  exit 1
fi
echo "lintian: $changes passes"
