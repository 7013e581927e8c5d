#!/usr/bin/env bash
# test's diagnostics come out in German and French, with those languages' quotation marks around
# the operand, once our catalogue tree stands where test looks for it (mounted over
# /usr/share/locale in a private mount namespace); in the C locale they stay untranslated.
# The help text, printed by a driver program after test's own set-up, is checked the same way.
# Usage: translations.sh TEST_PROGRAM CATALOGUE_TREE USAGE_PROGRAM
# As installed (CATALOGUE_TREE "installed", USAGE_PROGRAM "-"): the installed catalogues, where the
# installed test finds them; the help text needs the build tree's driver and is not checked.
set -uo pipefail
set -f
program=$1 catalogues=$2 usage_program=$3

if [ "$catalogues" = installed ]; then
  source "$(dirname "$0")/../tree.sh"
else
  source "$(dirname "$0")/../catalogue_mount.sh"
fi

when locales 'German and French diagnostics' || exit 77
installed de_DE.UTF-8 && installed fr_FR.UTF-8 || exit 1

failures=0
# check LOCALE MESSAGE OPERANDS: status 2, nothing on standard output, one line "test: MESSAGE".
check() {
  local locale=$1 want="test: $2" status out err
  shift 2
  out=$(mktemp) err=$(mktemp)
  if [ -n "$WK_EMULATOR" ]; then
    env -u LANGUAGE LC_ALL="$locale" $WK_EMULATOR -0 test "$program" "$@" >"$out" 2>"$err"
  else
    env -u LANGUAGE LC_ALL="$locale" bash -c 'exec -a test "$@"' - "$program" "$@" >"$out" 2>"$err"
  fi
  status=$?
  if [ "$status" -ne 2 ] || [ -s "$out" ] || [ "$(cat "$err")" != "$want" ]; then
    echo "FAIL: LC_ALL=$locale test $*"
    echo "  expected status 2, no output and: $want"
    echo "  got status $status, output '$(cat "$out")' and: $(cat "$err")"
    failures=$((failures + 1))
  fi
  rm -f "$out" "$err"
}

nbsp=$'\xc2\xa0'
o="«$nbsp" c="$nbsp»"
# One case a line: the operands, then the message in German, in French and untranslated, separated
# by "|". The untranslated one is left out for operands not in ASCII: in the C locale other bytes
# are shown as escapes.
while IFS='|' read -r operands german french untranslated <&3; do
  check de_DE.UTF-8 "$german" $operands
  check fr_FR.UTF-8 "$french" $operands
  if [ -n "$untranslated" ]; then
    check C "$untranslated" $operands
  fi
done 3<<EOF
1 -eq x|ungültige Ganzzahl „x“|entier invalide ${o}x${c}|invalid integer 'x'
a b|fehlendes Argument nach „b“|argument manquant après ${o}b${c}|missing argument after 'b'
a b c|„b“: binärer Operator erwartet|${o}b${c}${nbsp}: opérateur binaire attendu|'b': binary operator expected
a -a ( b|„)“ erwartet|${o})${c} attendu|')' expected
( a -a b c )|„)“ erwartet, „c“ gefunden|${o})${c} attendu, ${o}c${c} trouvé|')' expected, found 'c'
-q x|„-q“: unärer Operator erwartet|${o}-q${c}${nbsp}: opérateur unaire attendu|'-q': unary operator expected
a b c d e|überzähliges Argument „b“|argument en trop ${o}b${c}|extra argument 'b'
-l a -nt b|-nt akzeptiert kein -l|-nt n’accepte pas -l|-nt does not accept -l
-l a -ot b|-ot akzeptiert kein -l|-ot n’accepte pas -l|-ot does not accept -l
-l a -ef b|-ef akzeptiert kein -l|-ef n’accepte pas -l|-ef does not accept -l
1 -lt é|ungültige Ganzzahl „é“|entier invalide ${o}é${c}|
EOF

# run_usage LOCALE STATUS: the driver's output on both streams, under the name test.
run_usage() {
  if [ -n "$WK_EMULATOR" ]; then
    env -u LANGUAGE LC_ALL="$1" $WK_EMULATOR -0 test "$usage_program" "$2"
  else
    env -u LANGUAGE LC_ALL="$1" bash -c 'exec -a test "$@"' - "$usage_program" "$2"
  fi
}
# check_help LOCALE TRY_LINE LINE...: the pointer to the help is TRY_LINE; the full help has
# each LINE, and not one non-empty line of the untranslated help survives.
check_help() {
  local locale=$1 try=$2 help english line
  shift 2
  [ "$(run_usage "$locale" 1 2>&1)" = "$try" ] || { echo "FAIL: $locale: help pointer: $(run_usage "$locale" 1 2>&1)"; failures=$((failures + 1)); }
  help=$(run_usage "$locale" 0 2>&1)
  english=$(run_usage C 0 2>&1)
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$help" || { echo "FAIL: $locale: help lacks: $line"; failures=$((failures + 1)); }
  done
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    if grep -qxF -- "$line" <<<"$help"; then
      echo "FAIL: $locale: untranslated help line: $line"
      failures=$((failures + 1))
    fi
  done <<<"$english"
}
if [ "$usage_program" = - ]; then
  [ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
  echo "all diagnostics translated as expected (the help text is checked in the build trees)"
  exit 0
fi
check_help de_DE.UTF-8 "Weitere Informationen mit „test --help“." \
  "Aufruf: test AUSDRUCK" \
  "Ihre Shell hat möglicherweise eine eigene Version von test und/oder [, die" \
  "Übersetzungsfehler bitte melden an <https://wrenkit.example.org/translation/>" \
  "Vollständige Dokumentation <https://wrenkit.example.org/test>" \
  "oder lokal verfügbar mit: info '(wrenkit) test invocation'"
check_help fr_FR.UTF-8 "Saisissez ${o}test --help${c} pour plus d’informations." \
  "Usage${nbsp}: test EXPRESSION" \
  "Votre shell peut avoir sa propre version de test et/ou [, qui remplace" \
  "Signalez les erreurs de traduction à <https://wrenkit.example.org/translation/>" \
  "Documentation complète${nbsp}: <https://wrenkit.example.org/test>" \
  "ou disponible localement par${nbsp}: info '(wrenkit) test invocation'"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all diagnostics translated as expected"
