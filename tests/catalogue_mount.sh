# Sourced, with the script's own arguments in place, by a script that needs our catalogue tree
# ($catalogues) where test looks for it: the script runs again in a private mount namespace with
# the tree mounted over /usr/share/locale. Where no namespace can be made, it is skipped (77).
if [ -z "${WK_PRIVATE_MOUNTS:-}" ]; then
  if ! unshare -m true 2>/dev/null; then
    echo "SKIP: no private mount namespace here (unshare -m needs root)"
    exit 77
  fi
  exec unshare -m env WK_PRIVATE_MOUNTS=1 bash "$0" "$@"
fi
mount --make-rprivate / && mount --bind "$catalogues" /usr/share/locale || exit 1
