#!/usr/bin/env bash
# Every catalogue speaks through test. For each language, LANGUAGE=xx over de_DE.UTF-8 (a message
# locale that is neither C, where Debian 13's C library ignores LANGUAGE, nor an en_ one) gives
# that catalogue's diagnostics with its own quotation marks around the operands, an unprintable
# byte escaped, and its pointer to the help. The expected texts are read from the compiled
# catalogue's own tables (catalogue_text.py), not through the C library; marks and a word typed
# here for a few languages keep a wrong catalogue from passing by agreeing with itself. The
# languages' own locales give the same messages, converted by the C library where the character
# set is not UTF-8, with its transliteration where the set lacks a mark: never another set's bytes.
# Usage: every_catalogue.sh TEST_PROGRAM CATALOGUE_TREE USAGE_PROGRAM LANGUAGE...
# As installed (CATALOGUE_TREE "installed", USAGE_PROGRAM "-"): the installed catalogues; the
# pointer to the help needs the build tree's driver and is not checked.
set -uo pipefail
program=$1 catalogues=$2 usage_program=$3
here=$(dirname "$0")
if [ "$catalogues" != installed ]; then
  source "$here/../catalogue_mount.sh"
fi
shift 3
source "$here/../evaluator/lib.sh"
unset LANGUAGE LC_MESSAGES LANG

# run_in LOCALE LANGUAGE ARGV0 PROGRAM ARG...: the program under LC_ALL=LOCALE, and LANGUAGE
# where one is given.
run_in() {
  local locale=$1 language=$2
  shift 2
  LC_ALL=$locale LANGUAGE=$language run "$@"
}

# fill TEXT ARG...: TEXT with its directives (%s in turn, or %N$s) replaced by the ARGs.
fill() {
  local text=$1 out= n=0 directive
  shift
  local -a args=("$@")
  local pattern='%([1-9])\$s|%s'
  while [[ $text =~ $pattern ]]; do
    directive=${BASH_REMATCH[0]}
    out+=${text%%"$directive"*}
    text=${text#*"$directive"}
    if [ -n "${BASH_REMATCH[1]}" ]; then
      out+=${args[BASH_REMATCH[1] - 1]}
    else
      out+=${args[n]}
      n=$((n + 1))
    fi
  done
  printf '%s' "$out$text"
}

# The cases: operands (separated by "|"), the message, and the operands it quotes. \001 stands
# for the byte 01, which the quoting shows as that escape.
cases=(
  '1|-eq|x' 'invalid integer %s' 'x'
  '(|a|-a|b|c\001|)' '%s expected, found %s' ')|c\001'
  'a|b|c' '%s: binary operator expected' 'b'
)
pointer="Try '%s --help' for more information."$'\n'
declare -A expected=()  # LANGUAGE:CASE: the expected standard error, in UTF-8

# Typed here, not read from a catalogue: each language's marks and a word of "invalid integer".
nbsp=$'\xc2\xa0'
declare -A hand=(
  [de]="„x“ Ganzzahl" [fr]="«${nbsp}x${nbsp}» entier" [ru]="«x» цел"
  [ja]="「x」 整数" [pl]="„x” całkowit"
)

for lang in "$@"; do
  when locales "the $lang catalogue (LANGUAGE=$lang over de_DE.UTF-8)" || continue
  installed de_DE.UTF-8 || break
  mo=/usr/share/locale/$lang/LC_MESSAGES/wrenkit.mo
  msgids=('`' "'" "$pointer")
  for ((i = 0; i < ${#cases[@]}; i += 3)); do msgids+=("${cases[i + 1]}"); done
  python3 "$here/catalogue_text.py" "$mo" "${msgids[@]}" >"$work/texts" ||
    { fail "$lang: no message to expect from $mo (above)"; continue; }
  mapfile -d '' texts <"$work/texts"
  open=${texts[0]} close=${texts[1]}
  [ "$open" != '`' ] && [ "$close" != "'" ] || fail "$lang: the quotation marks are not translated: ${open}x${close}"
  if [ -n "${hand[$lang]:-}" ] && [ "${open}x${close} " != "${hand[$lang]%% *} " ]; then
    fail "$lang: the catalogue's marks are ${open}x${close}, this language's are ${hand[$lang]%% *}"
  fi
  for ((i = 0; i < ${#cases[@]}; i += 3)); do
    IFS='|' read -r -a operands <<<"$(printf '%b' "${cases[i]}")"
    quoted=()
    IFS='|' read -r -a words <<<"${cases[i + 2]}"
    for word in "${words[@]}"; do quoted+=("$open$word$close"); done
    expected[$lang:$i]="test: $(fill "${texts[3 + i / 3]}" "${quoted[@]}")"
    printf '%s\n' "${expected[$lang:$i]}" >"$want"
    run_in de_DE.UTF-8 "$lang" test "$program" "${operands[@]}" >"$work/out" 2>"$work/err"
    check "LANGUAGE=$lang: test ${operands[*]}" 2 $? "$want" "$work/err" "$work/out"
  done
  if [ -n "${hand[$lang]:-}" ]; then
    run_in de_DE.UTF-8 "$lang" test "$program" 1 -eq x 2>"$work/err"
    for word in ${hand[$lang]}; do
      if grep -qF -- "$word" "$work/err"; then pass; else fail "LANGUAGE=$lang: test 1 -eq x lacks $word: $(cat "$work/err")"; fi
    done
  fi
  if [ "$usage_program" != - ]; then
    fill "${texts[2]}" test >"$want"
    run_in de_DE.UTF-8 "$lang" test "$usage_program" 1 >"$work/out" 2>"$work/err"
    check "LANGUAGE=$lang: the pointer to the help" 1 $? "$want" "$work/err" "$work/out"
  fi
done

# The languages' own locales: the message of LANGUAGE=xx, in the locale's character set. The
# C library converts with transliteration: KOI8-R has no «», ISO-8859-2 no „”. The marks as bytes
# of each set are typed here.
while read -r locale lang marks; do
  when locales "the $lang catalogue in $locale" || continue
  installed "$locale" || continue
  [ -n "${expected[$lang:0]:-}" ] || { fail "$locale: the $lang catalogue was not checked above"; continue; }
  charset=$(LC_ALL=$locale locale charmap)
  for ((i = 0; i < ${#cases[@]}; i += 3)); do
    IFS='|' read -r -a operands <<<"$(printf '%b' "${cases[i]}")"
    if ! printf '%s\n' "${expected[$lang:$i]}" | iconv -f UTF-8 -t "$charset//TRANSLIT" >"$want"; then
      fail "$locale: iconv cannot convert the expected text to $charset"
      continue
    fi
    run_in "$locale" '' test "$program" "${operands[@]}" >"$work/out" 2>"$work/err"
    check "LC_ALL=$locale: test ${operands[*]}" 2 $? "$want" "$work/err" "$work/out"
  done
  run_in "$locale" '' test "$program" 1 -eq x 2>"$work/err"
  if grep -qF -- "$(printf '%b' "$marks")" "$work/err"; then pass; else
    fail "LC_ALL=$locale: test 1 -eq x does not quote x as $marks: $(od -An -c "$work/err" | tr -s ' ' | head -c 300)"
  fi
done <<'EOF'
ja_JP.UTF-8 ja 「x」
ru_RU.UTF-8 ru «x»
ja_JP.EUC-JP ja \xa1\xd6x\xa1\xd7
ru_RU.KOI8-R ru <<x>>
pl_PL pl ,,x"
zh_CN.GB18030 zh_CN \xa1\xb0x\xa1\xb1
EOF

finish
