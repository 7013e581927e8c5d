#!/usr/bin/env bash
# lintian.sh CHANGES: Debian's package checker on the upload record of a package build and on the
# source and binary packages it lists, every tag shown (pedantic, informational and experimental
# ones too). Passes when it shows none: the few that the packages are meant to have are overridden
# in debian/, each with its reason.
set -uo pipefail
changes=$1
[ -f "$changes" ] || { echo "FAIL: no $changes"; exit 1; }
version=$(lintian --print-version) || { echo "FAIL: no lintian"; exit 1; }
echo "lintian $version"

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
tags=$(lintian --fail-on none --display-info --pedantic --display-experimental "$changes" 2>"$errors") || {
  cat "$errors"
  echo "FAIL: lintian could not check $changes"
  exit 1
}
# As root it says so on standard error; anything else there is a check that did not run.
if grep -v -x 'running with root privileges is not recommended!' "$errors"; then
  echo "FAIL: lintian did not check everything (above)"
  exit 1
fi
if [ -n "$tags" ]; then
  printf 'FAIL: lintian tags:\n%s\n' "$tags"
  exit 1
fi
echo "lintian: $changes and its packages show no tag"
