#!/usr/bin/env bash
# Renderings read back by real parsers: bash must give back each shell word's bytes, and the C
# compiler each string literal's. The renderings come from the program under test (under the
# emulator on the target); bash and the compiler are the build machine's.
set -u
program=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
$WK_EMULATOR "$program" "$work" > "$work/writer.log" || { echo "the case writer failed"; exit 1; }
cat "$work/writer.log"
status=0

for script in "$work"/shell-*.sh; do
  locale=${script##*/shell-}
  locale=${locale%.sh}
  base=${script%.sh}
  if ! LC_ALL=$locale bash "$script" > "$base.out" 2> "$base.err"; then
    echo "bash failed in $locale:"; head -5 "$base.err"; status=1
  fi
  if ! cmp -s "$base.out" "$base.expected"; then
    mapfile -d '' got < "$base.out"
    mapfile -d '' want < "$base.expected"
    shown=0
    for ((i = 0; i < ${#want[@]} && shown < 10; ++i)); do
      if [[ "${got[i]-<missing>}" != "${want[i]}" ]]; then
        echo "$locale: word $i reads back wrong: $(sed -n "$((i + 1))p" "$base.cases")"
        shown=$((shown + 1))
      fi
    done
    status=1
  fi
  echo "$locale: $(wc -l < "$base.cases") shell words checked"
done

for source in "$work"/c-*.c; do
  flags=(-std=gnu11)
  [[ $source == *-split.c ]] && flags=(-std=c11 -trigraphs)
  if ! cc "${flags[@]}" -w -o "${source%.c}" "$source"; then
    echo "$source does not compile"; status=1; continue
  fi
  "${source%.c}" || status=1
  echo "${source##*/}: $(grep -c '^CASE' "$source") string literals checked"
done
# A missing locale makes the test count as skipped (when all else passed), so that it shows.
if [[ $status -eq 0 ]] && grep -q '^SKIPPED' "$work/writer.log"; then
  exit 77
fi
exit $status
