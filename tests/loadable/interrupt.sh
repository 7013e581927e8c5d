#!/usr/bin/env bash
# interrupt.sh LOADABLE BASH...: Ctrl-C during a long comparison in an interactive shell (the
# target's bash, BASH... and how to run it, on a terminal of a private tmux server) ends the
# command with the status the shell gives an interrupted command, and the shell goes on: it
# answers the next command, the builtin still works, and exit ends it with status 0.
set -u
loadable=$1
shift
shell=("$@")
source "$(dirname "$0")/../tree.sh"
# On the real-kernel system, under full-system emulation, expanding the operands alone takes
# minutes, and its image has no tmux: the case runs on the build machine, natively and under
# qemu-arm.
if declared on_target; then
  skip '!on_target' "Ctrl-C in an interactive shell on a tmux terminal"
  exit 77
fi
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); printf 'FAIL %s\n' "$*"; }
work=$(mktemp -d)
tmux=(tmux -S "$work/socket" -f "$work/tmux.conf")
trap '"${tmux[@]}" kill-server 2>/dev/null; rm -rf "$work"' EXIT
# The pane stays when the shell ends, so that what it showed can still be read.
printf 'set -g remain-on-exit on\nset -g history-limit 10000\n' >"$work/tmux.conf"

# Digits of each operand (an equal run, then the last digit differs): the whole comparison takes
# seconds, most of them the shell's own expansion of the operands.
digits=50000000
limit=120
if declared emulated; then digits=10000000 limit=600; fi
deadline=$((SECONDS + limit))

# pane: the pane's lines, history included, wrapped lines joined, trailing blanks dropped.
pane() { "${tmux[@]}" capture-pane -p -J -S - -E - | sed 's/ *$//'; }
# type_line TEXT: TEXT typed at the shell's prompt, then Enter.
type_line() { "${tmux[@]}" send-keys -l "$1" && "${tmux[@]}" send-keys Enter; }
# await REGEX: polls the pane until one of its lines matches REGEX (grep -E, whole line); false
# when the test's overall bound runs out first.
await() {
  while [ "$SECONDS" -lt "$deadline" ]; do
    pane | grep -qxE -- "$1" && return 0
    sleep 0.05
  done
  fail "no line '$1' in the pane within $limit s; the pane:"
  pane | grep . | tail -n 20 | cut -c 1-200 | sed "s/^/    /"
  return 1
}
# line REGEX: the last line of the pane that matches REGEX.
line() { pane | grep -xE -- "$1" | tail -n 1; }

# The shell's prompt marks where it waits for a command.
# Its exit status is written by the pane's own command once the shell has ended: tmux does not
# always show it for a pane whose process has gone.
"${tmux[@]}" new-session -d -x 200 -y 50 sh -c '"$@"; echo "$?" >"$0.part" && mv "$0.part" "$0"' "$work/status" \
  env -i PATH="$PATH" HOME="$work" TERM=screen LC_ALL=C \
  PS1='wk$ ' "${shell[@]}" --norc -i || { fail "no tmux session"; verdict "$passed" "$failed"; }
# Each marker below is made by an expansion, so that the typed command line never matches it.
await 'wk\$' || verdict "$passed" "$failed"
type_line "enable -f '$loadable' test [; echo \"loaded:\$?\""
await 'loaded:[0-9]+' || verdict "$passed" "$failed"
type_line "printf -v x '1%0*d' $((digits - 2)) 0; a=\${x}1 b=\${x}2; echo \"built:\${#a} \${#b}\""
await 'built:[0-9]+ [0-9]+' || verdict "$passed" "$failed"
if [ "$(line 'loaded:[0-9]+')" = loaded:0 ] && [ "$(line 'built:.*')" = "built:$digits $digits" ]; then pass; else
  fail "set-up: $(line 'loaded:.*'), $(line 'built:.*')"; fi

# The comparison whole, uninterrupted: it ends true, and the line goes on ("then:").
# compared N: the command line, whose marker reads started:N+1.
compared() { printf '[ "$a" -lt "$b" $(echo "started:$((%d + 1))" >&2) ]; echo "then:$?"' "$1"; }
type_line "s=\$EPOCHREALTIME; $(compared 0); echo \"took:\$((\${EPOCHREALTIME/./} - \${s/./})) us\""
await 'took:[0-9]+ us' || verdict "$passed" "$failed"
took=$(line 'took:.*')
echo "the whole comparison, $digits digits: ${took#took:}"
if [ "$(line 'then:.*')" = then:0 ]; then pass; else fail "the whole comparison: $(line 'then:.*')"; fi

# Interrupted: the last word's command substitution, expanded after both operands, prints the
# marker, and Ctrl-C follows it. "^C" right after the marker and no "then:" line show that the
# command was still running when the interrupt came, and that the rest of its line never ran:
# the status is the shell's for an interrupted command, no diagnostic of ours, and the shell
# answers the next command, whose builtin call works.
type_line "$(compared 1)"
await 'started:2' || verdict "$passed" "$failed"
"${tmux[@]}" send-keys C-c
until pane | sed -n '/^started:2$/,$p' | grep -qx 'wk\$' || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
next='echo "alive:$?"; [ 123456789012345678901234567890 -gt 9 ]; echo "again:$?"'
type_line "$next"
await 'again:[0-9]+' || verdict "$passed" "$failed"
after=$(pane | sed -n '/^started:2$/,$p')
want="started:2
^C
wk\$ $next
alive:130
again:0
wk\$"
if [ "$after" = "$want" ]; then pass; else
  fail "after Ctrl-C:"
  printf '%s\n' "$after" | cut -c 1-200 | sed 's/^/    /'
  printf '  wanted:\n%s\n' "$want" | sed 's/^/    /'
fi

# exit ends the shell with the last command's status, and the server with its one session.
type_line 'exit'
until [ -e "$work/status" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
"${tmux[@]}" kill-session
until ! "${tmux[@]}" has-session 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
if [ "$(cat "$work/status" 2>/dev/null)" = 0 ] && ! "${tmux[@]}" has-session 2>/dev/null; then pass; else
  fail "exit: the shell's status '$(cat "$work/status" 2>/dev/null)', the session $("${tmux[@]}" has-session 2>/dev/null && echo "still there" || echo gone)"; fi

verdict "$passed" "$failed"
