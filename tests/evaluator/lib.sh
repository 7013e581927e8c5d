# Helpers shared by the evaluator's script tests. WK_EMULATOR runs target programs.

passed=0
failed=0
skipped=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty file to compare a silent stream with, and a place for the expected output.
empty=$work/empty
: >"$empty"
want=$work/want

# run ARGV0 PROGRAM ARG...: runs PROGRAM with argv[0] set to ARGV0; standard streams as given
# by the caller's redirections.
run() {
  local argv0=$1 program=$2
  shift 2
  if [ -n "${WK_EMULATOR:-}" ]; then
    $WK_EMULATOR -0 "$argv0" "$program" "$@"
  else
    (exec -a "$argv0" "$program" "$@")
  fi
}

# check NAME WANTED_STATUS STATUS WANTED_ERR_FILE ERR_FILE [OUT_FILE]: one verdict.
check() {
  local name=$1 want_status=$2 status=$3 want_err=$4 err=$5 out=${6:-/dev/null}
  if [ "$status" = "$want_status" ] && cmp -s "$want_err" "$err" && [ ! -s "$out" ]; then
    passed=$((passed + 1))
    return
  fi
  failed=$((failed + 1))
  printf 'FAIL %s: status %s, wanted %s\n' "$name" "$status" "$want_status"
  if ! cmp -s "$want_err" "$err"; then
    printf '  stderr:\n'; head -c 2000 "$err" | sed 's/^/    /'
    printf '  wanted:\n'; head -c 2000 "$want_err" | sed 's/^/    /'
  fi
  if [ -s "$out" ]; then printf '  stdout not empty\n'; fi
}

skip() {
  skipped=$((skipped + 1))
  printf 'SKIP: %s\n' "$*"
}

finish() {
  printf '%d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
  [ "$failed" -eq 0 ]
}
