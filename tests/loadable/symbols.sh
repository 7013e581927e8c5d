#!/usr/bin/env bash
# symbols.sh LOADABLE: the object defines exactly the two builtins' structs and their load and
# unload hooks among its dynamic symbols; every other name stays inside, so that none of ours
# binds to one of the shell's, nor one of the shell's to ours.
set -euo pipefail
defined=$(readelf --dyn-syms -W "$1" | awk '$7 != "UND" && $5 == "GLOBAL" || $5 == "WEAK" && $7 != "UND" { print $8 }' | sort)
wanted=$(printf '%s\n' test_struct '[_struct' test_builtin_load test_builtin_unload '[_builtin_load' '[_builtin_unload' | sort)
if [ "$defined" != "$wanted" ]; then
  printf 'dynamic symbols of %s:\n%s\nwanted:\n%s\n' "$1" "$defined" "$wanted"
  exit 1
fi
echo "1 passed, 0 failed, 0 skipped"
