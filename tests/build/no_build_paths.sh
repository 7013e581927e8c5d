#!/usr/bin/env bash
# no_build_paths.sh DIRECTORY... -- FILE...: no shipped file holds an absolute path of the source
# or build tree (the file prefix map writes them relative to the tree).
set -u
directories=()
while [ "$1" != -- ]; do directories+=("$1"); shift; done
shift
status=0
for file in "$@"; do
  if [ ! -s "$file" ]; then
    printf 'FAIL: %s is missing\n' "$file"; status=1; continue
  fi
  for directory in "${directories[@]}"; do
    if found=$(strings -a "$file" | grep -F -m 3 "$directory"); then
      printf 'FAIL: %s names %s:\n%s\n' "$file" "$directory" "$found"
      status=1
    fi
  done
done
[ "$status" = 0 ] && printf 'no build paths in %d files\n' "$#"
exit $status
