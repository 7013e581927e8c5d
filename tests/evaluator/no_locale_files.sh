#!/usr/bin/env bash
# no_locale_files.sh TEST_PROGRAM: a true or false answer without a diagnostic opens no locale and
# no catalogue file; the file system calls are traced. A diagnostic does open them, which shows
# that the trace sees them. Host only: under an emulator the trace would be the emulator's.
set -u
program=$1
source "$(dirname "$0")/lib.sh"
: >"$work/regular"

# Locale data, converters and message catalogues, wherever the C library looks for them.
locale_file='/usr/lib/locale|/usr/share/locale|locale-archive|gconv|\.mo"|LOCPATH'

# opened LOCALE ARG...: the locale and catalogue files that test opens, one a line.
opened() {
  local locale=$1
  shift
  LC_ALL=$locale strace -f -qq -e trace=%file -o "$work/trace" "$program" "$@" >/dev/null 2>&1
  grep -E "$locale_file" "$work/trace"
}

for locale in C.UTF-8 de_DE.UTF-8; do
  if [ "$locale" != C.UTF-8 ]; then
    when locales "the cases in $locale" && installed "$locale" || continue
  fi
  for operands in 'a = a' 'a = b' "-f $work/regular" "-f $work/missing" '1 -lt 2' '2 -lt 1' \
    "-n ''" '-z x' '! a' "'(' x ')'" '-l abc -eq 3' '007 -eq 7' '-t 99' 'x -a y -o ""'; do
    eval "set -- $operands"
    if opened "$locale" "$@" >"$work/opened"; then
      failed=$((failed + 1))
      printf 'FAIL (%s) test %s opened:\n' "$locale" "$operands"
      sed 's/^/    /' "$work/opened"
    else
      passed=$((passed + 1))
    fi
  done
  # A diagnostic needs the locale: the trace must show it being loaded.
  if opened "$locale" 1 -eq x >/dev/null; then passed=$((passed + 1)); else
    failed=$((failed + 1)); printf 'FAIL (%s): the diagnostic opened no locale file\n' "$locale"; fi
done
finish
