# Sourced by the shipping tests. use_catalogue_tree TREE SCRIPT ARG...: runs SCRIPT again with
# its arguments in a private mount namespace and, there, mounts TREE over /usr/share/locale, where
# our programs bind their catalogue. Exits with 77 (skipped) where no such namespace can be had.
use_catalogue_tree() {
  local tree=$1
  shift
  if [ -z "${WK_PRIVATE_MOUNTS:-}" ]; then
    if ! unshare -m true 2>/dev/null; then
      echo "SKIP: no private mount namespace here (unshare -m needs root)"
      exit 77
    fi
    exec unshare -m env WK_PRIVATE_MOUNTS=1 bash "$@"
  fi
  mount --make-rprivate / && mount --bind "$tree" /usr/share/locale || exit 1
}
