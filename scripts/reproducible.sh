#!/usr/bin/env bash
# reproducible.sh [ARCH...]: builds the Debian packages of each architecture (default: the build
# machine's) twice with reprotest, the second time in another build directory, on another date, in
# another time zone, under another umask, locale, environment, home directory, search path and CPU
# count, and checks that both builds give the same bytes (diffoscope shows any difference). The other
# locale is one the test locales provide (reprotest's own default is not generated anywhere), and
# each build says in its log which locale it ran in: the check fails unless the second one ran in it.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(bash scripts/release.sh version)
[ $# -gt 0 ] || set -- "$(dpkg --print-architecture)"

work=$PWD/build/deb/reproducible
status=0
for arch in "$@"; do
  rm -rf "$work/$arch"
  mkdir -p "$work/$arch/tmp"
  bash scripts/export_tree.sh "$work/$arch/wrenkit-$version"
  bash scripts/release.sh changelog "$work/$arch/wrenkit-$version"
  other_locale=de_DE.UTF-8
  # Each build names its locale and a word in its language: "Sonntag" only where the locale exists.
  command='printf "reproducible: built in locale %s (%s)\\n" "${LC_ALL:-$LANG}" "$(locale day | cut -d";" -f1)"; '
  command+="dpkg-buildpackage -b -us -uc"
  [ "$arch" = "$(dpkg --print-architecture)" ] || command+=" -a$arch"
  echo "reproducible: building for $arch twice (log: $work/$arch.log)"
  start=$SECONDS
  # Not varied: the user and group, the host and domain name (both need more privileges than a
  # build has) and the file order (that needs a FUSE file system).
  if (cd "$work/$arch" && TMPDIR=$work/$arch/tmp reprotest --verbosity=1 --store-dir=out \
      --vary=-user_group,-domain_host,-fileordering --vary=locales.locale="$other_locale" \
      -c "$command" "wrenkit-$version" '../*.deb' -- null) >"$work/$arch.log" 2>&1 &&
    grep -qxF "reproducible: built in locale $other_locale (Sonntag)" "$work/$arch.log"; then
    echo "reproducible: $arch packages identical ($((SECONDS - start)) s)"
    rm -rf "$work/$arch"
  else
    tail -n 60 "$work/$arch.log"
    echo "reproducible: $arch packages differ, did not build, or the second build did not run in $other_locale; see $work/$arch.log and $work/$arch/out"
    status=1
  fi
done
exit $status
