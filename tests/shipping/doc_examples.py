#!/usr/bin/env python3
"""The examples of the README, the Info manual and the manual pages, run as they are written.

Every example block carries a mark on the line before it ("<!-- example: KIND -->" in Markdown,
"@c example: KIND" in Texinfo, '.\\" example: KIND' in a manual page); a block without one fails,
so that no example can slip past. The kinds:
  run, run host, run cross,  a transcript: "$ COMMAND" lines, each followed by the exact output
  run bash                   (standard output and standard error together) it gives. "host"
                             needs the build machine's compiler and the host tree's daemon object,
                             "cross" the target's cross tools and the target tree's object,
                             "bash" a bash that has loaded the build's builtins, in which test and
                             [ are those builtins and "enable -f wrenkit" finds the build's object.
  file NAME                  the block's text, written to NAME before any transcript runs.
  synopsis                   a form to fill in, not a command line.
  command                    an instruction that installs, builds or changes the system: named
                             in the report, not run.
All blocks of one document run in one scratch directory, each transcript in a bash of its own,
where test, [ and launcher are functions that run the build's programs by path (in "run bash",
test and [ are the loaded builtins instead), and the installed path /usr/lib/wrenkit/bin/ stands
for a directory of programs that do the same.

Usage: doc_examples.py PRELUDE SCRATCH KINDS DOCUMENT...
  (with "run bash" among KINDS, WK_DOC_BASH_PRELUDE names the file that loads the builtins)
  PRELUDE  bash file sourced before each transcript; SCRATCH  a directory for the documents'
  scratch directories; KINDS  the transcript kinds to run, separated by commas.
"""
import os
import re
import subprocess
import sys
import tempfile

INSTALLED_BIN = "/usr/lib/wrenkit/bin/"


class DocError(Exception):
    pass


# --- Extraction: (line, kind, lines of the block) from each document format.

def marked_blocks(lines, mark, opens, closes, text):
    """The blocks that open with a line for which opens() holds, each marked on the line before."""
    mark = re.compile(mark)
    i = 0
    while i < len(lines):
        if opens(lines[i]):
            raise DocError(f"line {i + 1}: example block without a mark")
        m = mark.match(lines[i])
        if m:
            if i + 1 >= len(lines) or not opens(lines[i + 1]):
                raise DocError(f"line {i + 1}: mark without a block after it")
            end = i + 2
            while end < len(lines) and not closes(lines[end]):
                end += 1
            if end == len(lines):
                raise DocError(f"line {i + 2}: block never closed")
            yield i + 2, m.group(1), [text(line, i + 3 + n) for n, line in enumerate(lines[i + 2:end])]
            i = end
        i += 1


def texinfo_text(line, number):
    out = []
    pos = 0
    while pos < len(line):
        c = line[pos]
        if c == "@":
            nxt = line[pos + 1:pos + 2]
            if nxt in ("@", "{", "}"):
                out.append(nxt)
                pos += 2
                continue
            if line.startswith("@var{", pos) or line.startswith("@dots{}", pos):
                out.append(line[pos:])  # a form: only synopsis blocks have these
                break
            raise DocError(f"line {number}: Texinfo command in an example: {line[pos:]}")
        out.append(c)
        pos += 1
    return "".join(out)


ROFF_ESCAPES = {
    r"\fB": "", r"\fI": "", r"\fR": "", r"\fP": "", r"\-": "-", r"\e": "\\", r"\&": "",
    r"\(aq": "'", r"\(dq": '"', r"\(oq": "\u2018", r"\(cq": "\u2019",
}
ROFF_ESCAPE = re.compile(r"\\(f[BIRP]|-|e|&|\([a-z]{2})")


def roff_text(line, number):
    def one(m):
        text = m.group(0)
        if text not in ROFF_ESCAPES:
            raise DocError(f"line {number}: roff escape {text} not known here")
        return ROFF_ESCAPES[text]
    plain = ROFF_ESCAPE.sub(one, line)
    if "\\" in ROFF_ESCAPE.sub("", line):
        raise DocError(f"line {number}: roff escape not known here: {line}")
    return plain


def blocks(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if path.endswith(".md"):
        found = marked_blocks(lines, r"^<!-- example: (.+) -->$", lambda l: l.startswith("```"),
                              lambda l: l == "```", lambda line, number: line)
    elif path.endswith(".texi"):
        found = marked_blocks(lines, r"^@c example: (.+)$", lambda l: l == "@example",
                              lambda l: l == "@end example", texinfo_text)
    else:
        found = marked_blocks(lines, r'^\.\\" example: (.+)$', lambda l: l == ".EX",
                              lambda l: l == ".EE", roff_text)
    return list(found)


# --- Transcripts: commands (a command goes on over the lines that bash needs to complete it)
# and the output each must give.

def incomplete(command):
    if command.endswith("\\"):
        return True
    check = subprocess.run(["bash", "-n", "-c", command], capture_output=True, text=True)
    return check.returncode != 0 and "unexpected end of file" in check.stderr


def transcript(lines, where):
    steps = []
    i = 0
    if not lines or not lines[0].startswith("$ "):
        raise DocError(f"{where}: a transcript begins with a command line")
    while i < len(lines):
        command = lines[i][2:]
        i += 1
        while incomplete(command) and i < len(lines):
            command += "\n" + lines[i]
            i += 1
        output = []
        while i < len(lines) and not lines[i].startswith("$ "):
            output.append(lines[i])
            i += 1
        steps.append((command, "".join(line + "\n" for line in output)))
    return steps


def run_transcript(steps, preludes, scratch, programs, where):
    """Runs the steps in one bash; returns the failures as texts."""
    outputs = tempfile.mkdtemp(dir=scratch, prefix=".outputs.")
    script = [f"source {prelude}" for prelude in preludes] + [f"cd {scratch}"]
    for n, (command, _) in enumerate(steps):
        command = command.replace(INSTALLED_BIN, programs + "/")
        script.append(f"{{ {command}\n}} >{outputs}/{n} 2>&1 </dev/null")
    run = subprocess.run(["bash", "-c", "\n".join(script)], capture_output=True, text=True, timeout=120)
    failures = []
    if run.stdout or run.stderr:
        failures.append(f"{where}: the transcript itself wrote: {run.stdout}{run.stderr}")
    for n, (command, wanted) in enumerate(steps):
        try:
            with open(f"{outputs}/{n}", encoding="utf-8", errors="backslashreplace") as f:
                got = f.read()
        except FileNotFoundError:
            failures.append(f"{where}: $ {command}: did not run")
            continue
        if got != wanted:
            failures.append(f"{where}: $ {command}\n  wanted:\n{indent(wanted)}  got:\n{indent(got)}")
    return failures


def indent(text):
    return "".join("    " + line + "\n" for line in text.split("\n")[:-1]) if text else "    (nothing)\n"


def main():
    prelude, scratch_root, kinds = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
    programs = os.environ["WK_DOC_PROGRAMS"]
    documents = sys.argv[4:]
    failures = []
    counts = {}
    for path in documents:
        name = os.path.basename(path)
        try:
            found = blocks(path)
        except (DocError, ValueError) as e:
            failures.append(f"{name}: {e}")
            continue
        if not found:
            failures.append(f"{name}: no example at all")
        scratch = os.path.join(scratch_root, re.sub(r"[^A-Za-z0-9.]", "_", name))
        os.makedirs(scratch)
        for line, kind, text in found:
            if kind.startswith("file "):
                with open(os.path.join(scratch, kind[5:]), "w", encoding="utf-8") as f:
                    f.write("".join(t + "\n" for t in text))
        for line, kind, text in found:
            where = f"{name}:{line}"
            key = "file" if kind.startswith("file ") else kind
            counts[key] = counts.get(key, 0) + 1
            if kind in ("synopsis",) or kind.startswith("file "):
                continue
            if kind == "command":
                print(f"not run (it changes the system): {where}: {text[0]}")
                continue
            if kind not in ("run", "run host", "run cross", "run bash"):
                failures.append(f"{where}: unknown kind of example '{kind}'")
                continue
            if kind not in kinds:
                continue
            try:
                steps = transcript(text, where)
            except DocError as e:
                failures.append(str(e))
                continue
            preludes = [prelude]
            if kind == "run bash":
                preludes.append(os.environ["WK_DOC_BASH_PRELUDE"])
            failures += run_transcript(steps, preludes, scratch, programs, where)
            counts["ran"] = counts.get("ran", 0) + len(steps)
    for failure in failures:
        print("FAIL " + failure)
    print("examples: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())))
    if counts.get("ran", 0) == 0:
        print("FAIL no command of the examples ran")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
