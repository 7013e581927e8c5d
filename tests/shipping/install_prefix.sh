#!/usr/bin/env bash
# A tree configured for another prefix binds the catalogues' directory below that prefix, where its
# installation puts them: installed there, test speaks German without anything at /usr. (A fixed
# /usr/share/locale left a /usr/local installation silently untranslated.)
# Usage: install_prefix.sh SOURCE_DIR WORK_DIR [CMAKE_ARG...]
set -uo pipefail
source_dir=$1 work=$2
shift 2
source "$(dirname "$0")/../tree.sh"
when locales 'test installed below another prefix, in German' || verdict 0 0
installed de_DE.UTF-8 || verdict 0 0
prefix=$work/prefix/opt/wrenkit
rm -rf "$work" && mkdir -p "$work" || exit 1
# The deliverables only: the installation needs every one of them built.
if ! cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 ||
  ! cmake --build "$work/build" --parallel 4 >"$work/build.log" 2>&1 || ! cmake --install "$work/build" >"$work/install.log" 2>&1; then
  tail -n 30 "$work"/*.log
  echo "FAIL: the tree for the prefix $prefix could not be configured, built and installed"
  verdict 0 1
fi
passed=0 failed=0
if [ -s "$prefix/share/locale/de/LC_MESSAGES/wrenkit.mo" ]; then passed=$((passed + 1)); else
  echo "FAIL: no catalogue at $prefix/share/locale/de"; failed=$((failed + 1))
fi
got=$(env -u LANGUAGE LC_ALL=de_DE.UTF-8 bash -c 'exec -a test "$@"' - "$prefix/lib/wrenkit/bin/test" 1 -eq x 2>&1)
status=$?
want='test: ungültige Ganzzahl „x“'
if [ "$status" != 2 ] || [ "$got" != "$want" ]; then
  echo "FAIL: installed below $prefix: status $status, '$got' (wanted '$want')"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi
rm -rf "$work"
verdict "$passed" "$failed"
