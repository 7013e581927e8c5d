#!/usr/bin/env bash
# The manual pages render without a single warning from either formatter.
# Usage: manual_pages.sh PAGE...
set -uo pipefail
failures=0
for page in "$@"; do
  if command -v mandoc >/dev/null; then
    report=$(mandoc -T lint -W warning "$page" 2>&1)
    [ -z "$report" ] || { echo "FAIL: mandoc on $page:"; echo "$report"; failures=$((failures + 1)); }
  fi
  if command -v groff >/dev/null; then
    report=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
    [ -z "$report" ] || { echo "FAIL: groff on $page:"; echo "$report"; failures=$((failures + 1)); }
  fi
done
if ! command -v mandoc >/dev/null && ! command -v groff >/dev/null; then
  echo "SKIP: neither mandoc nor groff is installed"
  exit 77
fi
[ "$failures" -eq 0 ] || exit 1
echo "no warnings: $*"
