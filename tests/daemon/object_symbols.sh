#!/usr/bin/env bash
# object_symbols.sh NM OBJECT LIBC STATUS_QUERY [LOADER]: every undefined symbol of OBJECT is a
# function the C library LIBC exports or a symbol of the C library's dynamic loader LOADER (on 32-bit
# ARM the stack protector's guard lives there), so nothing of the C++ runtime; and the file status
# is queried through STATUS_QUERY, the form with 64-bit offsets and times.
set -euo pipefail
nm_tool=$1 object=$2 libc=$3 status_query=$4 loader=${5:-}

# The offset table is made by the link itself (position-independent code may name it).
undefined=$("$nm_tool" -u "$object" | awk '$NF != "_GLOBAL_OFFSET_TABLE_" { print $NF }' | sort -u)
if [ "$WK_TREE_SANITIZE" = 1 ]; then
  sanitizer=$(grep -E '^__(asan|ubsan|lsan|sanitizer)_' <<<"$undefined" || true)
  echo "note: sanitizer build, $(wc -l <<<"$sanitizer") sanitizer runtime references not checked"
  undefined=$(grep -vE '^__(asan|ubsan|lsan|sanitizer)_' <<<"$undefined" || true)
fi
echo "undefined symbols of $(basename "$object"):" $undefined

exported=$("$nm_tool" -D --defined-only "$libc" | awk '$2 ~ /^[TtWwiV]$/ { sub(/@.*/, "", $3); print $3 }')
if [ -n "$loader" ]; then
  exported+=$'\n'$("$nm_tool" -D --defined-only "$loader" | awk '{ sub(/@.*/, "", $3); print $3 }')
fi
exported=$(sort -u <<<"$exported")
foreign=$(comm -23 <(echo "$undefined") <(echo "$exported"))
status=0
if [ -n "$foreign" ]; then
  echo "not functions of $libc${loader:+ nor symbols of $loader}:" $foreign >&2
  status=1
fi
if ! grep -qxF "$status_query" <<<"$undefined"; then
  echo "the file status is not queried through $status_query" >&2
  status=1
fi
exit $status
