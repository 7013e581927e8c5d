#!/usr/bin/env bash
# The examples of the README, the Info manual and the manual pages run against this build, as
# doc_examples.py reads them: test, [ and launcher by their paths with the names the examples
# use, our catalogues where test looks for them (German examples), the daemon object through a
# pkg-config module that names it. The host tree runs the examples that compile natively, the armhf
# tree (under its emulator) the cross-compiling ones. The examples of bash with our builtin loaded
# run in the host tree: the build machine's bash loads the build's LOADABLE, and finds it by name
# (enable -f wrenkit) as the installed one is found; its catalogues are where the loadable of that
# tree looks (LOADABLE_LOCALE_DIR), bash's own beside ours, so that the shell's prefix is in the
# language a user sees. LOADABLE is "-" where the tree has none (the sanitizer tree).
# Usage: doc_examples.sh TEST BRACKET LAUNCHER DAEMON_OBJECT PC_FILE CATALOGUE_TREE LOADABLE
#          LOADABLE_LOCALE_DIR DOCUMENT...
set -uo pipefail
program_test=$1 program_bracket=$2 program_launcher=$3 object=$4 pc_file=$5 catalogues=$6
loadable=$7 loadable_locale_dir=$8
if [ -n "${WK_PRIVATE_MOUNTS:-}" ]; then
  # In the namespace, before the mount: our catalogues and the shell's own in one tree.
  merged=$(mktemp -d)
  trap 'rm -rf "$merged"' EXIT
  cp -r "$catalogues/." "$merged/" || exit 1
  for mo in /usr/share/locale/*/LC_MESSAGES/bash.mo; do
    [ -e "$mo" ] || continue
    mkdir -p "$(dirname "$merged/${mo#/usr/share/locale/}")" && cp "$mo" "$merged/${mo#/usr/share/locale/}" || exit 1
  done
  catalogues=$merged
fi
source "$(dirname "$0")/../catalogue_mount.sh"
shift 8

when locales 'the examples, German among them' || exit 77
installed de_DE.UTF-8 || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work" "${merged:-}"' EXIT
chmod 755 "$work"

# The programs under the names and the installed path the examples use.
programs=$work/bin
mkdir "$programs" "$work/scratch" "$work/pkgconfig"
declare -A build=([test]=$program_test ['[']=$program_bracket [launcher]=$program_launcher)
# Under the emulator, its -0 sets argv[0].
for name in test '[' launcher; do
  if [ -n "$WK_EMULATOR" ]; then
    printf '#!/usr/bin/env bash\nexec %s -0 %q %q "$@"\n' "$WK_EMULATOR" "/usr/lib/wrenkit/bin/$name" "${build[$name]}"
  else
    printf '#!/usr/bin/env bash\nexec -a %q %q "$@"\n' "/usr/lib/wrenkit/bin/$name" "${build[$name]}"
  fi >"$programs/$name"
  chmod 755 "$programs/$name"
done

# The module as the package installs it, naming this build's object.
sed "s|^objectdir=.*|objectdir=$(dirname "$object")|" "$pc_file" >"$work/pkgconfig/wrenkit-daemon.pc"
[ "$(basename "$object")" = daemon.o ] || { echo "FAIL: the object is not named daemon.o: $object"; exit 1; }

prelude=$work/prelude.sh
cat >"$prelude" <<PRELUDE
wk_run() {
  local name=\$1 program=\$2
  shift 2
  if [[ -n "$WK_EMULATOR" ]]; then
    $WK_EMULATOR -0 "\$name" "\$program" "\$@"
  else
    (exec -a "\$name" "\$program" "\$@")
  fi
}
test() { wk_run test $(printf %q "$program_test") "\$@"; }
[() { wk_run '[' $(printf %q "$program_bracket") "\$@"; }
launcher() { wk_run launcher $(printf %q "$program_launcher") "\$@"; }
# The environments have no pkgconf of armhf, whose cross pkg-config reads the same module.
if ! command -v arm-linux-gnueabihf-pkg-config >/dev/null; then
  arm-linux-gnueabihf-pkg-config() { pkg-config "\$@"; }
fi
PRELUDE

if [ -n "$WK_EMULATOR" ]; then
  kinds=run,'run cross'
  skip '!emulated' 'the examples that compile and link natively (run host)'
  skip '!emulated' "the examples in bash with our builtin loaded (run bash): the build machine's bash cannot load the target's object"
else
  kinds=run
  skip emulated 'the examples that cross-compile (run cross)'
  if declared sanitize; then
    skip '!sanitize' "the examples that link the daemon object (run host): this tree's object is instrumented, a plain program cannot link it"
  else
    kinds+=,'run host'
  fi
  if [ "$loadable" = - ]; then
    skip '!sanitize' 'the examples in bash with our builtin loaded (run bash): no loadable in this tree'
  else
    kinds+=,'run bash'
    # Where this tree's loadable looks for its catalogues (a prefix under /usr/local, not there
    # yet, is made on a tmpfs over its nearest existing parent, inside the namespace only).
    if [ ! "$loadable_locale_dir" -ef /usr/share/locale ]; then
      if [ ! -d "$loadable_locale_dir" ]; then
        parent=$loadable_locale_dir
        while [ ! -d "$parent" ]; do parent=$(dirname "$parent"); done
        mount -t tmpfs tmpfs "$parent" && mkdir -p "$loadable_locale_dir" || exit 1
      fi
      mount --bind "$catalogues" "$loadable_locale_dir" || exit 1
    fi
    # The shell of these examples loads the build's object by its path; enable -f wrenkit, in
    # it or in a bash it starts, finds the same object by name.
    cat >"$work/prelude-bash.sh" <<PRELUDE
unset -f test [
enable -f $(printf %q "$loadable") test [ || exit 99
PRELUDE
    export BASH_LOADABLES_PATH
    BASH_LOADABLES_PATH=$(dirname "$loadable")
  fi
fi

# A clean environment but for the sanitizers' settings, which the sanitizer tree hands over.
env -i PATH="$PATH" HOME="$work/scratch" LANG=C.UTF-8 PKG_CONFIG_PATH="$work/pkgconfig" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  ${BASH_LOADABLES_PATH:+BASH_LOADABLES_PATH="$BASH_LOADABLES_PATH" WK_DOC_BASH_PRELUDE="$work/prelude-bash.sh"} \
  WK_DOC_PROGRAMS="$programs" python3 "$(dirname "$0")/doc_examples.py" "$prelude" "$work/scratch" "$kinds" "$@"
status=$?
[ "$skip_failures" -eq 0 ] || exit 1
exit $status
