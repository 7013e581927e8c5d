#!/usr/bin/env bash
# shell.sh LOADABLE CATALOGUES LOCALE_DIR BASH...: the builtins as the shell sees them, in the
# target's bash (BASH..., and how to run it). With our catalogue tree (CATALOGUES) mounted where
# the loadable looks (LOCALE_DIR), in a private mount namespace: the locale read at each call,
# the help, enable -n and -d, survival (syntax errors, huge integers, exhausted memory, a closed
# or full standard output, set -e), and no memory growth over many calls.
set -u
loadable=$1 catalogues=$2 locale_dir=$3
shift 3
shell=("$@")
# The messages below are the C locale's unless a case sets another.
export LC_ALL=C
source "$(dirname "$0")/../tree.sh"
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); printf 'FAIL %s\n' "$*"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# in_shell SCRIPT: runs SCRIPT in the target's bash after loading the builtins; its standard
# output and error into $work/out and $work/err, with the shell's "-c: line N: " prefix dropped.
in_shell() {
  "${shell[@]}" -c "enable -f '$loadable' test [ || exit 99
$1" >"$work/out" 2>"$work/raw_err" </dev/null
  status=$?
  # The prefix is the shell's, in the shell's own language: "bash: line 3: ", "bash: Zeile 3: ".
  sed 's/^[^:]*: [^ :]* [0-9]*: //' "$work/raw_err" >"$work/err"
}
# expect_shell WHAT STATUS OUT ERR SCRIPT: the script's status and exact output and errors.
expect_shell() {
  local what=$1 want_status=$2 want_out=$3 want_err=$4
  in_shell "$5"
  if [ "$status" = "$want_status" ] && [ "$(cat "$work/out")" = "$want_out" ] && [ "$(cat "$work/err")" = "$want_err" ]; then
    pass
    return
  fi
  fail "$what: status $status, wanted $want_status"
  printf '  out:\n'; head -c 1500 "$work/out" | sed 's/^/    /'
  printf '  wanted:\n%s\n' "$want_out" | sed 's/^/    /'
  printf '  err:\n'; head -c 1500 "$work/err" | sed 's/^/    /'
  printf '  wanted:\n%s\n' "$want_err" | sed 's/^/    /'
}

# --- The locale of each call: LC_ALL assigned in the middle of a script changes the next
# diagnostic's language and marks. Our catalogues must be where the loadable looks: installed,
# they are; from a tree, they are mounted there in a private mount namespace.
if [ "$catalogues" -ef "$locale_dir" ] || when root "the locale switch, with our catalogues mounted in a private mount namespace"; then
  if [ ! "$catalogues" -ef "$locale_dir" ]; then
    if [ -z "${WK_PRIVATE_MOUNTS:-}" ]; then
      exec unshare -m env WK_PRIVATE_MOUNTS=1 bash "$0" "$loadable" "$catalogues" "$locale_dir" "${shell[@]}"
    fi
    mount --make-rprivate / || { echo "FAIL: no private mounts"; exit 1; }
    # A locale directory that does not exist yet (a prefix of /usr/local) is made on a tmpfs over
    # its nearest existing parent, inside the namespace only.
    if [ ! -d "$locale_dir" ]; then
      parent=$locale_dir
      while [ ! -d "$parent" ]; do parent=$(dirname "$parent"); done
      mount -t tmpfs tmpfs "$parent" && mkdir -p "$locale_dir" || { echo "FAIL: cannot make $locale_dir"; exit 1; }
    fi
    mount --bind "$catalogues" "$locale_dir" || { echo "FAIL: cannot mount $catalogues on $locale_dir"; exit 1; }
  fi
  expect_shell 'the locale at each call' 0 '' "[: invalid integer 'x'
[: ungültige Ganzzahl „x“
[: invalid integer ‘x’" 'LC_ALL=C; [ 1 -eq x ]
LC_ALL=de_DE.UTF-8; [ 1 -eq x ]
LC_ALL=C.UTF-8; [ 1 -eq x ]
LC_ALL=C; [ 1 -eq 1 ]'
  # The shell's own messages stay in the shell's domain: our binding changes nothing of them.
  in_shell 'LC_ALL=de_DE.UTF-8; [ --version >/dev/null; LC_ALL=C; cd /nonexistent'
  if [ "$(cat "$work/err")" = "cd: /nonexistent: No such file or directory" ]; then pass; else
    fail "the shell's own message after ours: $(cat "$work/err")"; fi
fi

# --- help test, help [: our usage, indented by the shell, no line past 75 columns ---
in_shell 'help test; echo ===; help ['
help_text=$(sed -n '1,/^===$/p' "$work/out" | sed '$d')
bracket_text=$(sed -n '/^===$/,$p' "$work/out" | sed 1d)
if [ "$status" = 0 ] && [ "$(head -n 2 <<<"$help_text")" = $'test: test [expr]\n    Usage: test EXPRESSION' ] \
  && [ "$(tail -n +2 <<<"$help_text")" = "$(tail -n +2 <<<"$bracket_text")" ] \
  && ! awk 'length > 75 { bad = 1 } END { exit !bad }' <<<"$help_text" \
  && ! grep -v '^    \|^test: ' <<<"$help_text" >/dev/null \
  && grep -qxF "    '[' honors --help and --version, but 'test' treats them as STRINGs." <<<"$help_text"; then
  pass
else
  fail "help test (status $status):"; sed 's/^/    /' "$work/out" | head -60; cat "$work/err"
fi

# --- enable -n, enable, enable -d: the builtins switched off and on, unloaded, loaded again.
# Once ours is gone, test is never run by name: that would run the system's program.
expect_shell 'enable -n, enable, enable -d' 0 'builtin builtin
file file
builtin
2
file file
builtin
2' "[: invalid integer 'x'
test: invalid integer 'y'" 'echo $(type -t test [)
enable -n test [; echo $(type -t test [)
enable test [; type -t test; [ 1 -eq x ]; echo $?
enable -d test [; echo $(type -t test [)
enable -f "'"$loadable"'" test; type -t test; test 1 -eq y; echo $?'

# --- Survival: the shell goes on after every failure ---
expect_shell 'a syntax error' 0 '2
alive' "test: missing argument after ')'" 'test "(" ")"; echo $?; echo alive'
expect_shell 'a million-digit integer' 0 '0
1
2' "[: invalid integer '-'" 'big=$(printf "1%0999999d" 0)
[ "$big" -gt 99999999999999999999 ]; echo $?
[ "-$big" -gt "$big" ]; echo $?
[ - -lt "$big" ]; echo $?'
expect_shell '[ --help to a closed standard output' 0 '1' '[: write error: Bad file descriptor' \
  '[ --help >&-; echo $?'
expect_shell '[ --version to a full device' 0 '1' '[: write error: No space left on device' \
  '[ --version >/dev/full; echo $?'
expect_shell 'set -e: || handles an error, a false test ends the script' 1 'handled' "test: invalid integer 'x'" \
  'set -e; test 1 -eq x || echo handled; [ a = b ] && echo never; [ a = b ]; echo not reached'
if unless emulated "exhausted memory inside the builtin (ulimit -v would limit the emulator)"; then
  # Quoting the 8 MiB operand of control bytes takes four bytes for each, more than the limit
  # leaves once the shell has made its own copies of the operand.
  expect_shell 'exhausted memory' 0 '2
alive' "test: memory exhausted" 'x=$(head -c 8388608 /dev/zero | tr "\0" "\2")
size=$(awk "/^VmSize/ { print \$2 }" /proc/$$/status)
ulimit -v $((size + 40960))
test 1 -eq "$x"; echo $?; echo alive'
fi

# --- No growth: many calls, errors among them, leave the shell's heap where fewer did ---
# Three calls an iteration: a million calls on the build machine. Where the target's processor
# runs the shell's loop (emulated, or the target itself) a tenth: even one leaked small block a
# call then comes to over a megabyte, far above the 64 kB of noise allowed.
calls=333334
if declared emulated || declared on_target; then calls=33334; fi
in_shell 'heap() { awk "/^VmRSS/ { print \$2 }" /proc/$$/status; }
run() { local i; for ((i = 0; i < $1; i++)); do [ "$i" -lt 5 ]; test "$i" -eq x 2>/dev/null; [ -n "$i" ]; done; }
run 1000; heap; run '"$calls"'; heap'
read -r -d '' before after <"$work/out"
if [ "$status" = 0 ] && [ -n "${after:-}" ] && [ $((after - before)) -lt 64 ]; then pass; else
  fail "memory after 1000 calls ${before:-?} kB, after $calls more ${after:-?} kB (status $status)"; cat "$work/err"; fi

verdict "$passed" "$failed"
