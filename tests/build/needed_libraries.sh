#!/usr/bin/env bash
# needed_libraries.sh BINARY LIB... [--optional LIB...]: the dynamic section of BINARY names every
# LIB before --optional as needed, may name those after it, and names nothing else.
set -euo pipefail
binary=$1; shift
required=()
while [ $# -gt 0 ] && [ "$1" != --optional ]; do required+=("$1"); shift; done
[ $# -gt 0 ] && shift
optional=("$@")
actual=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
# What is wanted: the required libraries and those optional ones the binary does name.
expected=$(
  printf '%s\n' "${required[@]}"
  for library in "${optional[@]}"; do
    if grep -qxF -- "$library" <<<"$actual"; then printf '%s\n' "$library"; fi
  done
)
expected=$(sort <<<"$expected")
if [ "$actual" != "$expected" ]; then
  printf 'needed libraries of %s:\n%s\nexpected:\n%s\n' "$binary" "$actual" "${required[*]}" >&2
  [ ${#optional[@]} -eq 0 ] || printf 'and possibly:\n%s\n' "${optional[*]}" >&2
  exit 1
fi
