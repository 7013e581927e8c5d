#!/usr/bin/env bash
# configure-tree.sh PRESET: configures the tree of that CMake preset as the build and test commands
# build it, with warnings as errors (scripts/trees.sh, scripts/legs.sh, scripts/check-system.sh).
#
# The two armhf trees (armhf, and armhf-system for the real-kernel guest) compile the same code with
# the same cross compiler and options; they differ only in which tests they define. They share a
# compiler cache (ccache, in build/ccache), so that the second one compiles only what differs: a
# tree takes about two CPU-minutes to compile. The cache hashes paths relative to the checkout and
# not the build tree's own prefix map: each tree maps its own path to ".", so an object compiled in
# one is the same bytes in the other.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
options=(-DWK_WERROR=ON)
case $preset in
  armhf | armhf-system)
    if command -v ccache >/dev/null; then
      mkdir -p build/ccache
      printf '%s\n' "cache_dir = $PWD/build/ccache" "base_dir = $PWD" "hash_dir = false" \
        "ignore_options = -ffile-prefix-map=*" "max_size = 2G" >build/ccache/ccache.conf
      launcher="env;CCACHE_CONFIGPATH=$PWD/build/ccache/ccache.conf;ccache"
      options+=("-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
    fi
    ;;
esac
cmake --preset "$preset" "${options[@]}" >/dev/null
