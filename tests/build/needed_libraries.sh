#!/usr/bin/env bash
# needed_libraries.sh BINARY LIB...: the dynamic section of BINARY names exactly LIB... as needed.
set -euo pipefail
binary=$1; shift
actual=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$actual" != "$expected" ]; then
  printf 'needed libraries of %s:\n%s\nexpected:\n%s\n' "$binary" "$actual" "$expected" >&2
  exit 1
fi
