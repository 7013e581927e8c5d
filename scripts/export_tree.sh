#!/usr/bin/env bash
# export_tree.sh DIR: copies the tree as it is now into DIR (created), without the build trees: the
# files under version control and new ones that are not ignored; everything outside build/ where
# the tree is no git checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "$1"
if git rev-parse --git-dir >/dev/null 2>&1; then
  # Deleted files that are still in the index are left out.
  git ls-files -z --cached --others --exclude-standard |
    tar --create --null --files-from=- --ignore-failed-read 2>/dev/null | tar --extract --directory="$1"
else
  tar --create --exclude=./build --exclude='./build-*' . | tar --extract --directory="$1"
fi
