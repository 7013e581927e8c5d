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

for lang in C "$@"; do
  locale=C
  if [ "$lang" != C ]; then
    when locales "the texts in $lang" || continue
    locale=$(locale -a | grep -m 1 -E "^${lang}(_[A-Z]+)?\.utf8\$")
    if [ -z "$locale" ]; then
      fail "no UTF-8 locale for the language $lang (scripts/setup.sh generates the test locales)"
      continue
    fi
  fi
  if [ -n "${missing_bracket[$lang]:-}" ]; then
    printf '%s\n' "${missing_bracket[$lang]}" >"$want"
    LC_ALL=$locale run '[' "$bracket" >"$work/out" 2>"$work/err"
    check "$lang: [ alone" 2 $? "$want" "$work/err" "$work/out"
  fi
  for text in help version; do
    LC_ALL=$locale run '[' "$bracket" "--$text" >"$work/$text.$lang" 2>"$work/err"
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
