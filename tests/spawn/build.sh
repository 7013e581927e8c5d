#!/usr/bin/env bash
# build.sh OUTPUT: the drivers' spawner (spawn.c) built with this system's C compiler against its
# bash's loadable-builtin headers (package bash-builtins), for the as-installed tests; the trees
# build it with the rest (CMakeLists.txt).
set -eu
headers=/usr/include/bash
gcc -shared -fPIC -O2 -DHAVE_CONFIG_H -DSHELL -fvisibility=hidden \
  -I"$headers" -I"$headers/include" -I"$headers/builtins" \
  -o "$1" "$(dirname "$0")/spawn.c"
