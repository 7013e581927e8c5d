#!/usr/bin/env bash
# no_build_paths.sh DIRECTORY... -- FILE...: no shipped file holds an absolute path of the source
# or build tree (the file prefix map writes them relative to the tree).
set -u

# whole_path_pattern DIRECTORY: an extended regular expression that matches DIRECTORY where it
# begins an absolute path (at the start, after a separator or an option letter such as -I) and
# ends at a path component's end. A tree at /src must not match the relative ./src/x.cpp that the
# prefix map writes, nor /home/src; and /srv/tree must not match /srv/tree2.
whole_path_pattern() {
  local escaped
  escaped=$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$1")
  printf '(^|[^[:alnum:]._~+/-]|(^|[[:space:]])-[[:alpha:]])%s(/|$|[^[:alnum:]._~+-])' "$escaped"
}

directories=()
while [ "$1" != -- ]; do directories+=("$1"); shift; done
shift
status=0
for file in "$@"; do
  if [ ! -s "$file" ]; then
    printf 'FAIL: %s is missing\n' "$file"; status=1; continue
  fi
  for directory in "${directories[@]}"; do
    if found=$(strings -a "$file" | grep -E -m 3 "$(whole_path_pattern "$directory")"); then
      printf 'FAIL: %s names %s:\n%s\n' "$file" "$directory" "$found"
      status=1
    fi
  done
done
[ "$status" = 0 ] && printf 'no build paths in %d files\n' "$#"
exit $status
