#!/usr/bin/env python3
"""results.py junit|autopkgtest REPORT STATUS: the tests of another tool's report, one line
each: "passed NAME", "failed NAME" or "skipped NAME", as scripts/check.sh adds them up. STATUS is
the tool's exit status: where it says failure (ctest: not 0; autopkgtest: neither 0 nor 2, which
means a test was skipped) yet no test failed, one more line fails with it.

junit: ctest's JUnit report; a test that did not run (skipped by its return code, or disabled) is
skipped. autopkgtest: its --summary-file, "NAME RESULT [DETAILS]" a test; SKIP is skipped, PASS
passed, anything else failed; lines that name no test (an erroneous package, a testbed failure)
are one failure with the line as its name. Fails, printing nothing, when the report is missing,
unreadable or names no test."""
import re
import sys
import xml.etree.ElementTree as ElementTree


def junit(path):
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        status = case.get("status", "")
        if case.find("failure") is not None or case.find("error") is not None or status == "fail":
            verdict = "failed"
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            verdict = "skipped"
        else:
            verdict = "passed"
        yield f"{verdict} {case.get('name')}"


def autopkgtest(path):
    # A test's further lines (blame:, badpkg:) belong to it; a test that autopkgtest names twice
    # (its SKIP of an architecture is repeated) counts once, by its worst result.
    verdicts = {"PASS": "passed", "SKIP": "skipped"}
    rank = {"passed": 0, "skipped": 1, "failed": 2}
    results = {}
    with open(path, encoding="utf-8") as summary:
        for line in summary:
            test = re.match(r"(\S+)\s+(PASS|FAIL|SKIP|FLAKY|NEUTRAL)\b", line)
            if test:
                verdict = verdicts.get(test.group(2), "failed")
                name = test.group(1)
                if rank[verdict] >= rank.get(results.get(name), -1):
                    results[name] = verdict
            elif line.strip() and not results:
                yield f"failed autopkgtest: {line.strip()}"
    for name, verdict in results.items():
        yield f"{verdict} {name}"


try:
    kind, path, status = sys.argv[1:4]
    lines = list({"junit": junit, "autopkgtest": autopkgtest}[kind](path))
except (OSError, ElementTree.ParseError, ValueError, KeyError) as error:
    print(f"results: {error}", file=sys.stderr)
    sys.exit(1)
if not lines:
    print(f"results: {path} names no test", file=sys.stderr)
    sys.exit(1)
good = {"junit": ("0",), "autopkgtest": ("0", "2")}[kind]
if status not in good and not any(line.startswith("failed ") for line in lines):
    lines.append(f"failed {kind} report: the tool exited with status {status}, yet no test failed")
print("\n".join(lines))
