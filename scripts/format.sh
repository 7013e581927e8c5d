#!/usr/bin/env bash
# Formats the tree's C and C++ sources with the project's .clang-format; with --check, changes
# nothing and fails listing the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
listing=$(git ls-files -co --exclude-standard -- '*.c' '*.cpp' '*.h') || { echo "format: git cannot list the tree's files" >&2; exit 1; }
mapfile -t files < <(while read -r f; do [ -f "$f" ] && echo "$f"; done <<<"$listing")
# A check that finds nothing to check has not checked anything.
[ ${#files[@]} -gt 0 ] || { echo "format: no C or C++ sources found to check" >&2; exit 1; }
if [ "${1:-}" = --check ]; then
  bad=0
  for file in "${files[@]}"; do
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
      echo "format: $file differs from .clang-format" >&2
      bad=1
    fi
  done
  exit $bad
fi
clang-format --style=file -i "${files[@]}"
