# path-events.awk: reads a trace of `strace -f -y -s 4096 -o FILE` restricted to the calls that
# make, move and remove names (rename, renameat, renameat2, unlink, unlinkat, link, linkat,
# symlink, symlinkat) and open them (open, openat, openat2, creat) and prints one line a call, in
# the order of the trace:
#   PID <TAB> CALL <TAB> RESULT <TAB> FROM <TAB> TO <TAB> FLAGS
# FROM and TO are absolute paths: a name relative to a directory descriptor is joined to the
# directory that -y shows for it (a name relative to an unknown directory gets "?/"). FROM is
# the name removed by unlink and the source of a rename or link (the link's contents for a
# symlink, the name opened); TO is the name a rename or link makes; FLAGS those of the call (an
# open's, and a rename's or unlink's). RESULT is strace's (0, "3</usr/bin/test>", "-1 EIO", "?").
# With merged=1, /bin/... is written /usr/bin/..., where it leads.
function tokens(s, out,    n, i, c, t, inq, esc) {
  n = 0; t = ""; inq = 0; esc = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (inq) {
      if (esc) { t = t c; esc = 0 }
      else if (c == "\\") esc = 1
      else if (c == "\"") inq = 0
      else t = t c
    } else if (c == "\"") { inq = 1; t = t "\001" }  # marks a string argument
    else if (c == "," && substr(s, i + 1, 1) == " ") { out[++n] = t; t = ""; i++ }
    else t = t c
  }
  out[++n] = t
  return n
}
function dir_of(fd) {  # AT_FDCWD</root>, 3</usr/bin>: the directory; "?" where -y showed none
  if (match(fd, /<.*>$/)) return substr(fd, RSTART + 1, RLENGTH - 2)
  return "?"
}
function path(dir, name,    p) {
  sub(/^\001/, "", name)
  sub(/\.\.\.$/, "", name)
  p = (substr(name, 1, 1) == "/") ? name : dir "/" name
  while (sub(/\/\.\//, "/", p)) {}
  while (sub(/\/\/+/, "/", p)) {}
  if (merged && substr(p, 1, 5) == "/bin/") p = "/usr" p
  return p
}
{
  line = $0
  if (!match(line, /^[0-9]+ +/)) next
  pid = line; sub(/ .*/, "", pid)
  rest = substr(line, RLENGTH + 1)
  if (match(rest, / <unfinished \.\.\.>$/)) { pending[pid] = substr(rest, 1, RSTART - 1); next }
  if (match(rest, /^<\.\.\. [a-z0-9_]+ resumed>/)) {
    if (!(pid in pending)) next
    rest = pending[pid] substr(rest, RLENGTH + 1); delete pending[pid]
  }
  if (!match(rest, /^[a-z0-9_]+\(/)) next
  call = substr(rest, 1, RLENGTH - 1)
  body = substr(rest, RLENGTH + 1)
  # The arguments end at the last ")", spaces, "= ": what follows is the result. strace pads a
  # short call with spaces up to its result's column.
  end = 0
  for (i = length(body) - 3; i > 0 && !end; i--) {
    if (substr(body, i, 2) != ") ") continue
    for (j = i + 1; substr(body, j, 1) == " "; j++) {}
    if (substr(body, j, 2) == "= ") end = i
  }
  if (!end) next
  result = substr(body, j + 2)
  sub(/ \(.*$/, "", result)
  if (result ~ /^-1 /) { split(result, r, " "); result = "-1 " r[2] }
  n = tokens(substr(body, 1, end - 1), a)
  from = ""; to = ""; flags = ""
  if (call == "rename" || call == "link") { from = path("?", a[1]); to = path("?", a[2]) }
  else if (call == "renameat" || call == "renameat2" || call == "linkat") {
    from = path(dir_of(a[1]), a[2]); to = path(dir_of(a[3]), a[4]); flags = (n > 4) ? a[5] : ""
  }
  else if (call == "unlink") from = path("?", a[1])
  else if (call == "unlinkat") { from = path(dir_of(a[1]), a[2]); flags = a[3] }
  else if (call == "symlink") { from = a[1]; to = path("?", a[2]); sub(/^\001/, "", from) }
  else if (call == "symlinkat") { from = a[1]; to = path(dir_of(a[2]), a[3]); sub(/^\001/, "", from) }
  else if (call == "open") { from = path("?", a[1]); flags = a[2] }
  else if (call == "openat" || call == "openat2") { from = path(dir_of(a[1]), a[2]); flags = a[3] }
  else if (call == "creat") { from = path("?", a[1]); flags = "O_CREAT|O_WRONLY|O_TRUNC" }
  else next
  printf "%s\t%s\t%s\t%s\t%s\t%s\n", pid, call, result, from, to, flags
}
