#!/usr/bin/env bash
# The template extracted from the sources holds every message test looks up, the quotation-mark
# keys with their translator comments, and each translation covers all of it: nothing fuzzy,
# nothing untranslated (a message changed in the sources shows up here). The manual's table of
# quotation marks has one row a language, with the marks of its catalogue.
# Usage: catalogues.sh PO_BUILD_DIR LOCALE_TREE MANUAL LANGUAGE...
set -uo pipefail
po=$1 tree=$2 manual=$3
shift 3
template=$po/wrenkit.pot
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

required=(
  'extra argument %s' 'missing argument after %s' '%s: binary operator expected' '%s expected'
  '%s expected, found %s' '%s: unary operator expected' 'invalid integer %s'
  '%s: unknown binary operator' '-nt does not accept -l' '-ot does not accept -l'
  '-ef does not accept -l' 'memory exhausted' 'write error' 'unable to display error message'
  'test and/or [' '`' "'" "Try '%s --help' for more information.\\n"
  'Full documentation <%s%s>\n' "or available locally via: info '(wrenkit) %s%s'\\n"
  '      --help        display this help and exit\n' 'missing %s' '%s (%s) %s\n'
)
for msgid in "${required[@]}"; do
  grep -qxF "msgid \"${msgid//\"/\\\"}\"" "$template" || fail "template lacks \"$msgid\""
done
# Each key's entry carries a translator comment.
for msgid in '`' "'"; do
  awk -v want="msgid \"$msgid\"" '
    /^$/ { comment = 0 } /^#\. TRANSLATORS:/ { comment = 1 }
    $0 == want { found = comment } END { exit found ? 0 : 1 }' "$template" ||
    fail "no TRANSLATORS comment for the key $msgid"
done

for lang in "$@"; do
  statistics=$(LC_ALL=C LANGUAGE= msgfmt --check --statistics -o /dev/null "$po/$lang.po" 2>&1) ||
    fail "$lang: msgfmt --check: $statistics"
  grep -Eq '^[0-9]+ translated messages?\.$' <<<"$statistics" ||
    fail "$lang catalogue incomplete: $statistics"
  [ -s "$tree/$lang/LC_MESSAGES/wrenkit.mo" ] || fail "$lang: no compiled catalogue"
  # The manual writes a no-break space as @tie{}.
  marks=$(python3 "$(dirname "$0")/catalogue_text.py" "$tree/$lang/LC_MESSAGES/wrenkit.mo" '`' "'" |
    tr '\0' '\n' | LC_ALL=C sed 's/\xc2\xa0/@tie{}/g' | paste -sd x)
  grep -qF -- "@tab @code{$lang} @tab $marks" "$manual" ||
    fail "$lang: the manual's table of quotation marks lacks the row \"@tab @code{$lang} @tab $marks\""
done
rows=$(grep -c '^@item .* @tab @code{[A-Za-z_]*} @tab ' "$manual")
[ "$rows" = $# ] || fail "the manual's table of quotation marks has $rows rows, for $# catalogues"

[ "$failures" -eq 0 ] || exit 1
echo "template and catalogues complete: $*"
