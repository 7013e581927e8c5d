#!/usr/bin/env bash
# Renderings read back by real parsers: bash must give back each shell word's bytes, and the C
# compiler each string literal's. The renderings come from the program under test (under the
# emulator on the target); bash and the compiler are the build machine's.
set -u
program=$1
work=$2
source "$(dirname "$0")/../tree.sh"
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
# A locale the writer could not use: its cases did not run, which only a tree without the test
# locales may do (C and C.UTF-8 are always there).
while read -r _ _ locale _; do
  if [[ $locale == zh_CN.GB18030 ]]; then
    skip locales "the round trips in $locale"
  else
    echo "FAIL: locale $locale is not available"; status=1
  fi
done < <(grep '^SKIPPED' "$work/writer.log")
[[ $skip_failures -eq 0 ]] || status=1
exit $status
