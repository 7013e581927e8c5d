#!/usr/bin/env python3
"""junit.py REPORT: the tests of a ctest JUnit report, one line each: "passed NAME", "failed NAME"
or "skipped NAME" (a test that did not run: skipped by its return code, or disabled). Fails, printing
nothing, when the report is missing, unreadable or lists no test."""
import sys
import xml.etree.ElementTree as ElementTree

try:
    cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    lines = []
    for case in cases:
        status = case.get("status", "")
        if case.find("failure") is not None or case.find("error") is not None or status == "fail":
            verdict = "failed"
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            verdict = "skipped"
        else:
            verdict = "passed"
        lines.append(f"{verdict} {case.get('name')}")
except (OSError, ElementTree.ParseError, IndexError) as error:
    print(f"junit: {error}", file=sys.stderr)
    sys.exit(1)
if not lines:
    print(f"junit: {sys.argv[1]} lists no test", file=sys.stderr)
    sys.exit(1)
print("\n".join(lines))
