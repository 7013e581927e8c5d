#!/usr/bin/env bash
# launcher_test.sh LAUNCHER ALLOC_FAILURE_LAUNCHER UNDUMP_LAUNCHER FIXTURES
# Runs real Perl programs through the launcher (under $WK_EMULATOR on the target) and checks the
# exit status, standard output and standard error of each run.
set -uo pipefail
launcher=$1 alloc_failure_launcher=$2 undump_launcher=$3 fixtures=$4

source "$(dirname "$0")/../tree.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$fixtures" || exit 1

# Nothing from the caller's environment may steer the interpreter or prove.
unset PERL5LIB PERLLIB PERL5OPT PERL5DB PERL_UNICODE PERLIO PERL_HASH_SEED HARNESS_OPTIONS \
  HARNESS_PERL_SWITCHES HARNESS_TIMER TAP_VERSION
export LC_ALL=C HOME=$work

# The command that runs a target program; prove gets it as one string for its -e.
run_target=($WK_EMULATOR)
launcher_command="${WK_EMULATOR:+$WK_EMULATOR }$launcher"
sigusr1_status=$((128 + 10))

failures=0

# check NAME STATUS STDOUT STDERR [input=TEXT] [env=NAME=VALUE] [filter=SED] [program=PATH] -- ARGS...
# STATUS "nonzero" accepts any failure status. filter= edits standard output before comparing.
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4
  shift 4
  local input="" filter="" program=$launcher
  local -a env=()
  while [ "$1" != "--" ]; do
    case $1 in
      input=*) input=${1#input=} ;;
      env=*) env+=("${1#env=}") ;;
      filter=*) filter=${1#filter=} ;;
      program=*) program=${1#program=} ;;
    esac
    shift
  done
  shift
  # The outer redirection keeps bash's own report of a program ended by a signal out of the log.
  { printf '%s' "$input" | env "${env[@]}" "${run_target[@]}" "$program" "$@" \
      >"$work/out" 2>"$work/err"; } 2>/dev/null
  local status=$?
  local out err
  out=$(cat "$work/out"; echo .) err=$(cat "$work/err"; echo .)
  out=${out%.} err=${err%.}
  if [ -n "$filter" ]; then
    out=$(printf '%s' "$out" | sed -e "$filter"; echo .)
    out=${out%.}
  fi
  local ok=yes
  if [ "$want_status" = nonzero ]; then
    [ "$status" -ne 0 ] || ok=
  else
    [ "$status" -eq "$want_status" ] || ok=
  fi
  [ "$out" = "$want_out" ] && [ "$err" = "$want_err" ] || ok=
  if [ -z "$ok" ]; then
    failures=$((failures + 1))
    printf 'FAIL %s\n  status %s, expected %s\n  stdout:\n%s\n  expected stdout:\n%s\n  stderr:\n%s\n  expected stderr:\n%s\n' \
      "$name" "$status" "$want_status" "$out" "$want_out" "$err" "$want_err"
  else
    printf 'ok   %s\n' "$name"
  fi
}

# Exit status: the value of the interpreter's destruction, with END blocks run inside it.
check "plain end runs END"   0   $'ran\nend\n' '' -- -e 'print "ran\n"; END { print "end\n" }'
check "exit 3"               3   $'end\n' ''      -- -e 'END { print "end\n" } exit 3; print "after\n"'
check "die is 255"           255 $'end\n' $'boom at -e line 1.\n' -- -e 'END { print "end\n" } die "boom"'
check "\$? set in END"       7   '' ''            -- -e 'END { $? = 7 }'

# Parse failures: the library's own diagnostics, the program not run, teardown still done.
check "missing script"       2   '' $'Can\'t open perl script "missing/script.pl": No such file or directory\n' \
  -- missing/script.pl
check "compile error"        255 $'end block ran\n' \
  $'syntax error at syntax_error.pl line 3, near "= ;"\nExecution of syntax_error.pl aborted due to compilation errors.\n' \
  -- syntax_error.pl
check "unknown switch"       nonzero '' $'Unrecognized switch: -Z  (-h will show valid options).\n' -- -Z

# Signals: a handler installed from Perl is back to the default before teardown (END runs after
# the hand-back), so the signal then ends the process; an ignored signal stays ignored.
signals_out=$'handler ran\nrun: USR1 caught, USR2 ignored\n'
if unless emulated "SigCgt of /proc/self/status: under emulation it shows the emulator's own handlers"; then
  check "signals handed back" "$sigusr1_status" \
    "${signals_out}run: SigCgt USR1 set"$'\nend: USR1 default, USR2 ignored\nend: SigCgt USR1 clear\nUSR2 ignored\n' '' \
    -- signals.pl proc
else
  check "signals handed back" "$sigusr1_status" \
    "${signals_out}"$'end: USR1 default, USR2 ignored\nUSR2 ignored\n' '' -- signals.pl
fi

# Compiled extensions reach the dynamic loader through the one registered bootstrap.
check "compiled extensions"  0 $'bootstrap: registered
POSIX: 7 2550
Fcntl: O_CREAT dir
List::Util: 55 9
Digest::SHA: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad
Storable: 1,two,3\n' '' -- extensions.pl

# $^X names the launcher itself, which a program can start again; under user-mode emulation
# nothing can run an ARM program directly.
if unless emulated '$^X starting the launcher again: only the emulator can run a target program'; then
  check "\$^X starts the launcher again" 7 $'again: 7 x y\nfirst: the second run ended with 7\n' '' -- again.pl
fi

check "fork"                 0 $'child: 1,4,9,16\nend block in child\nparent: child status 0\nend block in parent\n' '' \
  -- fork.pl

# Many forks while other threads hold the interpreter's locks, each child bounded by a time-out.
# The sanitizers' allocator has no fork handling of its own, so a child can hang in it instead.
if unless sanitize "forks under threads: the sanitizers' allocator is not fork-safe"; then
  if declared emulated; then
    check "forks under threads" 0 $'forks: 30, hung: 0, failed: 0\n' '' -- fork_threads.pl 30 60
  else
    check "forks under threads" 0 $'forks: 100, hung: 0, failed: 0\n' '' -- fork_threads.pl 100 20
  fi
fi

# The bootstrap is registered under the name of the launcher's own source file.
check "bootstrap file name"  0 $'perlmain.cpp\n' '' \
  -- -MB -e 'print B::svref_2object(\&DynaLoader::boot_DynaLoader)->FILE, "\n"'

# Arguments, switches and the environment reach the program.
check "script arguments"     0 $'script: args.pl\nargv: <a>|<b c>|<>|<-x>\n' '' -- args.pl a 'b c' '' -x
check "-e arguments"         0 $'a|b c|\n' ''    -- -e 'print join("|", @ARGV), "\n"' a 'b c' ''
check "-n"                   0 $'ab\nax\n' ''    input=$'ab\nxy\nax\n' -- -n -e 'print if /a/'
check "-p"                   0 $'Ab\nxy\nAx\n' '' input=$'ab\nxy\nax\n' -- -p -e 's/a/A/g'
check "-l"                   0 $'2\n3\n' ''      input=$'ab\nxyz\n' -- -l -n -e 'print length'
check "-I and -M"            0 $'greeting from -I 9\n' '' \
  -- -I lib -MWkGreeting -MList::Util=max -e 'print greeting(), " ", max(2, 9, 4), "\n"'
check "environment"          0 $'value with spaces\n' '' env='WK_LAUNCHER_PROBE=value with spaces' \
  -- -e 'print "$ENV{WK_LAUNCHER_PROBE}\n"'

# Real programs: prove runs our test files, each under the launcher; json_pp reformats a document.
wallclock='s/^\(Files=[0-9]*, Tests=[0-9]*, \).*/\1TIMES/'
check "prove, passing tests" 0 $'t-pass/arithmetic.t .. ok
t-pass/strings.t ..... ok
All tests successful.
Files=2, Tests=6, TIMES
Result: PASS\n' '' filter="$wallclock" -- /usr/bin/prove -e "$launcher_command" t-pass
check "prove, failing test"  1 $'t-fail/failing.t .. 
Dubious, test returned 1 (wstat 256, 0x100)
Failed 1/2 subtests 

Test Summary Report
-------------------
t-fail/failing.t (Wstat: 256 (exited 1) Tests: 2 Failed: 1)
  Failed test:  2
  Non-zero exit status: 1
Files=1, Tests=2, TIMES
Result: FAIL\n' $'
#   Failed test \'fails on purpose\'
#   at t-fail/failing.t line 6.
#          got: \'2\'
#     expected: \'3\'
# Looks like you failed 1 test of 2.\n' filter="$wallclock" -- /usr/bin/prove -e "$launcher_command" t-fail
check "json_pp"              0 $'{
   "name" : "wrenkit",
   "nested" : {
      "count" : 3,
      "none" : null,
      "ok" : true
   },
   "ratio" : 0.5,
   "tags" : [
      "test",
      "launcher"
   ]
}\n' '' input="$(cat document.json)" -- /usr/bin/json_pp -json_opt canonical,pretty

# No interpreter: status 1 and nothing printed, whether allocation fails or an undump start
# finds none.
check "allocation failure"   1 '' '' program="$alloc_failure_launcher" -- -e 'print "ran\n"'
check "undump start"         1 '' '' program="$undump_launcher" -- -e 'print "ran\n"'

failures=$((failures + skip_failures))
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
