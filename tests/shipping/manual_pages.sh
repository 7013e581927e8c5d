#!/usr/bin/env bash
# The manual pages render without a single warning from either formatter.
# Usage: manual_pages.sh PAGE...
set -uo pipefail
failures=0
# Both formatters come from scripts/setup.sh: a missing one fails, like any other finding.
for page in "$@"; do
  report=$(mandoc -T lint -W warning "$page" 2>&1)
  [ -z "$report" ] || { echo "FAIL: mandoc on $page:"; echo "$report"; failures=$((failures + 1)); }
  report=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
  [ -z "$report" ] || { echo "FAIL: groff on $page:"; echo "$report"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "no warnings: $*"
