#!/usr/bin/env bash
# deferred_locale.sh TEST REFERENCE WRITE_PROGRAM WRITE_REFERENCE CATALOGUE_TREE [EXHAUSTED_TEST]
# test sets up its locale only when something needs it. The reference builds set it up at start,
# as before; with our catalogues in place (mounted over /usr/share/locale in a private mount
# namespace), every command line of the process-level table and the cases aimed at each point
# that may need the locale first give the same status, standard output and standard error in
# both, in every test locale and in a made locale whose white space includes "-" and a byte
# above 0x7F. EXHAUSTED_TEST fails every allocation from the start of main on: "memory
# exhausted" must still come out, with status 2, untranslated when the set-up itself failed.
set -u
test_program=$1 reference=$2 write_program=$3 write_reference=$4 catalogues=$5 exhausted=${6:-}
here=$(dirname "$0")

source "$(dirname "$0")/../catalogue_mount.sh"
source "$here/lib.sh"

# A single-byte locale, all categories, in which "-" and the no-break space 0xA0 are white space.
mkdir "$work/locales"
cat >"$work/spaced.def" <<'LOCALE'
comment_char %
escape_char /
LC_CTYPE
upper <U0041>..<U005A>
lower <U0061>..<U007A>
alpha <U0041>..<U005A>;<U0061>..<U007A>
digit <U0030>..<U0039>
xdigit <U0030>..<U0039>;<U0041>..<U0046>;<U0061>..<U0066>
space <U0020>;<U000C>;<U000A>;<U000D>;<U0009>;<U000B>;<U002D>;<U00A0>
blank <U0020>;<U0009>
cntrl <U0000>..<U001F>;<U007F>
punct <U0021>..<U002C>;<U002E>;<U002F>;<U003A>..<U0040>;<U005B>..<U0060>;<U007B>..<U007E>
graph <U0021>..<U002C>;<U002E>..<U007E>
print <U0020>..<U002C>;<U002E>..<U007E>
END LC_CTYPE
LOCALE
for category in COLLATE MONETARY NUMERIC TIME MESSAGES; do
  printf 'LC_%s\ncopy "POSIX"\nEND LC_%s\n' "$category" "$category" >>"$work/spaced.def"
done
for category in PAPER NAME ADDRESS TELEPHONE MEASUREMENT IDENTIFICATION; do
  printf 'LC_%s\ncopy "i18n"\nEND LC_%s\n' "$category" "$category" >>"$work/spaced.def"
done
if ! localedef -i "$work/spaced.def" -f ISO-8859-1 "$work/locales/spaced" >"$work/localedef.log" 2>&1; then
  cat "$work/localedef.log"
  echo "FAIL: localedef could not make the fixture locale"
  exit 1
fi

# use_locale LOCALE: every category from LOCALE from now on; the made locale is found through
# LOCPATH, the others where the C library keeps them.
unset LANGUAGE LANG
use_locale() {
  export LC_ALL=$1
  if [ "$1" = spaced ]; then export LOCPATH=$work/locales; else unset LOCPATH; fi
}

# same PROGRAM REFERENCE ARG...: both give the same status and the same bytes on both streams.
same() {
  local deferring=$1 at_start=$2 stream shown
  shift 2
  program=$deferring run_row deferred "$@"
  program=$at_start run_row reference "$@"
  for stream in status out err; do
    if ! same_bytes "$work/deferred.$stream" "$work/reference.$stream"; then
      show_argv shown "$@"
      fail "($LC_ALL): $shown: $stream differs"
      printf '  deferred:\n'; head -c 1000 "$work/deferred.$stream" | od -c | sed 's/^/    /'
      printf '  at start:\n'; head -c 1000 "$work/reference.$stream" | od -c | sed 's/^/    /'
      return
    fi
  done
  pass
}

# A row's verdict here: its wanted status and message are for C and C.UTF-8 and checked there by
# run_cases.sh; here both builds must agree, in every locale.
both_agree() {
  shift 2
  same "$test_program" "$reference" "$@"
}
table_check=both_agree

fixtures=$work/fixtures
mkdir "$fixtures"
source "$here/fixtures.sh"
make_fixtures "$fixtures"
long_operand=$(printf 'x%.0s' $(seq 300))

for locale in C C.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 zh_CN.GB18030 spaced; do
  case $locale in
    de_* | fr_* | zh_*) when locales "the cases in $locale" && installed "$locale" || continue ;;
  esac
  use_locale "$locale"
  table_form test "$test_program"
  stdout_file=
  # The whole table takes too long where every run is emulated; the host builds compare it.
  if [ "$locale" = C ] || declared whole_tables; then
    when whole_tables 'the process-level table' && run_table "$here/cases.sh"
  fi

  # White space, signs and bytes above 0x7F in integer operands: the locale's classes decide.
  for operand in ' 12 ' $'\t12' '12 ' +12 -12 '-12 ' ' -12' '- 12' '12-' $'\xa012' $'12\xa0' \
    $'\xa0-12' $'\xc2\xa012' $'12\xc2\xa0' $'\xe3\x80\x8012' $'1\xa02' '1-2' '--12' '+-12'; do
    for other in 12 -12; do
      expect - - "$operand" -eq "$other"
    done
    expect - - -t "$operand"
  done
  expect - - -5 -eq 5
  expect - - 5 -eq -5
  # Operands that need the locale's marks, escapes or character set, in one or two slots.
  for operand in x "it's" $'it\xe2\x80\x99s' '`x`' 'a\b' $'\x01' $'\xe2\x80\x98' $'\xa1\xae\xa1\xaf' \
    $'\xe4\xb8\xad' $'\xc3' $'\xff\xfe' "$long_operand"; do
    expect - - 1 -eq "$operand"
    expect - - '(' a -a b "$operand" ')'
  done

  # A write error at exit is the first thing to need the locale: its translation, and the
  # failure's own error text.
  stdout_file=/dev/full
  same "$write_program" "$write_reference" text
  stdout_file=
done
# Meant to run and silently gone (a table emptied, a condition that never holds) is a failure.
if declared whole_tables && [ "$table_rows" -eq 0 ]; then
  fail 'the process-level table was not compared'
fi
echo "the process-level table: $table_rows comparisons"

# The deferred set-up does not disturb what it precedes: errno of the failed write survives it.
for locale_and_text in 'de_DE.UTF-8 Schreibfehler' 'fr_FR.UTF-8 erreur d’écriture' 'C write error'; do
  read -r locale text <<<"$locale_and_text"
  printf 'test: %s: No space left on device\n' "$text" >"$want"
  when locales "the write error at exit in $locale" && installed "$locale" || continue
  use_locale "$locale"
  stdout_file=/dev/full
  program=$write_program run_row deferred text
  stdout_file=
  check "write error at exit ($locale)" 2 "$(cat "$work/deferred.status")" "$want" "$work/deferred.err"
done

# The fixture proves that classification still follows the locale.
use_locale spaced
for operands in '-5 -eq 5' $'\xa05 -eq 5' '5- -eq --5'; do
  read -ra words <<<"$operands"
  program=$test_program run_row deferred "${words[@]}"
  check "in the made locale: $operands" 0 "$(cat "$work/deferred.status")" "$empty" "$work/deferred.err" \
    "$work/deferred.out"
done

if unless sanitize 'memory exhausted before the first message: the sanitizers own the allocator'; then
  printf 'test: memory exhausted\n' >"$want"
  for locale in C C.UTF-8 de_DE.UTF-8 fr_FR.UTF-8; do
    case $locale in
      de_* | fr_*) when locales "memory exhausted in $locale" && installed "$locale" || continue ;;
    esac
    use_locale "$locale"
    for operands in '1 -eq x' 'a b c d e' '-l a -nt b'; do
      read -ra words <<<"$operands"
      program=$exhausted run_row exhausted "${words[@]}"
      check "memory exhausted before the first message ($locale): $operands" 2 \
        "$(cat "$work/exhausted.status")" "$want" "$work/exhausted.err" "$work/exhausted.out"
    done
    # An answer without a message needs no memory at all.
    program=$exhausted run_row exhausted a = a
    check "true answer with memory exhausted ($locale)" 0 "$(cat "$work/exhausted.status")" "$empty" \
      "$work/exhausted.err" "$work/exhausted.out"
  done
fi
finish
