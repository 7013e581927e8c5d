#!/usr/bin/env bash
# export_tree.sh DIR: copies the tree as it is now into DIR (created): the files under version
# control and new ones that are not ignored, never the build trees. The tree must be a git
# checkout: without git's list of files it fails rather than copy everything there is.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files --cached --others --exclude-standard | wc -l) && [ "$files" -gt 0 ] ||
  { echo "export_tree: git lists no files of $PWD (no git, or no checkout)" >&2; exit 1; }
mkdir -p "$1"
# Deleted files that are still in the index are left out.
git ls-files -z --cached --others --exclude-standard |
  tar --create --null --files-from=- --ignore-failed-read 2>/dev/null | tar --extract --directory="$1"
