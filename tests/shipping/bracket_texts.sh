#!/usr/bin/env bash
# The help and version text of [ in the C locale and with each catalogue: where an expected text
# exists (EXPECTED_DIR/help_text.LANGUAGE.txt, version_text.LANGUAGE.txt) byte for byte, and every
# line, its %s filled in, at most 79 columns wide. And the diagnostic of [ alone, translated.
# Usage: bracket_texts.sh BRACKET_PROGRAM CATALOGUE_TREE EXPECTED_DIR LANGUAGE...
set -uo pipefail
bracket=$1 catalogues=$2 expected=$3
source "$(dirname "$0")/../catalogue_mount.sh"
shift 3
source "$(dirname "$0")/../evaluator/lib.sh"
unset LANGUAGE
nbsp=$'\xc2\xa0'
declare -A missing_bracket=([C]="[: missing ']'" [de]="[: „]“ fehlt" [fr]="[: «${nbsp}]${nbsp}» manquant")

# Each catalogue through LANGUAGE over de_DE.UTF-8, whose message locale is neither C (where
# Debian 13's C library ignores LANGUAGE) nor an en_ one (which leaves out a line of the help).
for lang in C "$@"; do
  locale=C language=
  if [ "$lang" != C ]; then
    when locales "the texts in $lang" || continue
    installed de_DE.UTF-8 || break
    locale=de_DE.UTF-8 language=$lang
  fi
  if [ -n "${missing_bracket[$lang]:-}" ]; then
    printf '%s\n' "${missing_bracket[$lang]}" >"$want"
    LC_ALL=$locale LANGUAGE=$language run '[' "$bracket" >"$work/out" 2>"$work/err"
    check "$lang: [ alone" 2 $? "$want" "$work/err" "$work/out"
  fi
  for text in help version; do
    LC_ALL=$locale LANGUAGE=$language run '[' "$bracket" "--$text" >"$work/$text.$lang" 2>"$work/err"
    check "$lang: [ --$text" 0 $? "$empty" "$work/err"
    if [ "$lang" != C ] && cmp -s "$work/$text.C" "$work/$text.$lang"; then
      failed=$((failed + 1)); printf 'FAIL %s: [ --%s is not translated\n' "$lang" "$text"
    fi
    if [ -f "$expected/${text}_text.$lang.txt" ]; then
      if cmp -s "$expected/${text}_text.$lang.txt" "$work/$text.$lang"; then passed=$((passed + 1)); else
        failed=$((failed + 1)); printf 'FAIL %s: [ --%s:\n' "$lang" "$text"
        diff "$expected/${text}_text.$lang.txt" "$work/$text.$lang"
      fi
    fi
    # wc -L: the width of the widest line, in the columns of the display.
    if [ "$(LC_ALL=C.UTF-8 wc -L <"$work/$text.$lang")" -le 79 ]; then passed=$((passed + 1)); else
      failed=$((failed + 1)); printf 'FAIL %s: lines of [ --%s wider than 79 columns:\n' "$lang" "$text"
      while IFS= read -r line; do
        [ "$(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -L)" -le 79 ] || printf '  %s\n' "$line"
      done <"$work/$text.$lang"
    fi
  done
done

finish
