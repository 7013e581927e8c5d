# Sourced by the script tests: what this tree's tests are meant to run, as declared in
# cmake/Testing.cmake and handed over in WK_TREE_* variables (0 or 1), and skips that show.
# A case that needs a fact the tree does not declare is skipped, by name; where the tree declares
# the fact, the case runs, and a skip of it is a failure. A script exits with 77 (skipped) only
# when nothing ran and nothing failed.

skipped=0
skipped_cases=()

# declared FACT: whether the tree declares FACT (emulated, on_target, sanitize, root, locales,
# whole_tables). Outside CTest nothing is declared, and the script stops.
declared() {
  local variable=WK_TREE_${1^^}
  case ${!variable-} in
    1) return 0 ;;
    0) return 1 ;;
  esac
  printf 'FAIL: %s is not declared (cmake/Testing.cmake): run this test through ctest\n' "$variable"
  exit 1
}

# skip FACT WHAT: WHAT does not run in this tree, which does not declare FACT (or, for "!FACT",
# declares it). A skip that contradicts the declaration counts as a failure, in skip_failures.
skip_failures=0
skip() {
  local fact=$1 what=$2 wanted=0
  if [ "${fact:0:1}" = '!' ]; then
    fact=${fact:1} wanted=1
  fi
  local value=0
  declared "$fact" && value=1
  if [ "$value" != "$wanted" ]; then
    skip_failures=$((skip_failures + 1))
    printf 'FAIL: %s did not run, yet this tree is meant to run it (%s=%s)\n' "$what" "WK_TREE_${fact^^}" "$value"
    return
  fi
  skipped=$((skipped + 1))
  skipped_cases+=("$what")
  printf 'SKIP: %s (WK_TREE_%s=%s)\n' "$what" "${fact^^}" "$value"
}

# when FACT WHAT: true where the tree declares FACT; elsewhere WHAT is skipped.
# unless FACT WHAT: true where the tree does not declare FACT; elsewhere WHAT is skipped.
when() {
  declared "$1" && return 0
  skip "$1" "$2"
  return 1
}
unless() {
  declared "$1" || return 0
  skip "!$1" "$2"
  return 1
}

# installed LOCALE: whether LOCALE is there to be used; where it is not, a line says so. For the
# cases of a locale this tree declares (locales), a missing one is a failure, never a skip.
installed() {
  if [ "$1" = C ] || [ "$(env -u LOCPATH LC_ALL="$1" locale charmap 2>/dev/null)" != ANSI_X3.4-1968 ]; then
    return 0
  fi
  printf 'FAIL: locale %s is not installed (scripts/setup.sh generates it)\n' "$1"
  skip_failures=$((skip_failures + 1))
  return 1
}

# verdict PASSED FAILED: the closing line, the skipped cases by name, and the exit status: 1 when
# anything failed, 77 when nothing ran, 0 otherwise.
verdict() {
  local passed=$1 failed=$(($2 + skip_failures)) what
  for what in "${skipped_cases[@]}"; do
    printf 'skipped: %s\n' "$what"
  done
  printf '%d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
  [ "$failed" -eq 0 ] || exit 1
  [ "$passed" -gt 0 ] || exit 77
  exit 0
}
