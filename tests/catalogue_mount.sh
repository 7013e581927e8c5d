# Sourced, with the script's own arguments in place, by a script that needs our catalogue tree
# ($catalogues) where test looks for it: the script runs again in a private mount namespace with
# the tree mounted over /usr/share/locale. That needs root: a tree that does not declare it skips
# the script (77).
source "$(dirname "${BASH_SOURCE[0]}")/tree.sh"
if [ -z "${WK_PRIVATE_MOUNTS:-}" ]; then
  when root "${0##*/}: our catalogues in a private mount namespace" || exit 77
  exec unshare -m env WK_PRIVATE_MOUNTS=1 bash "$0" "$@"
fi
mount --make-rprivate / && mount --bind "$catalogues" /usr/share/locale || exit 1
