#!/usr/bin/env bash
# The template extracted from the sources holds every message test looks up, the quotation-mark
# keys with their translator comments, and each translation covers all of it: nothing fuzzy,
# nothing untranslated (a message changed in the sources shows up here).
# Usage: catalogues.sh PO_BUILD_DIR LOCALE_TREE LANGUAGE...
set -uo pipefail
po=$1 tree=$2
shift 2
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
done

[ "$failures" -eq 0 ] || exit 1
echo "template and catalogues complete: $*"
