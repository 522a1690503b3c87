#!/usr/bin/env python3
"""The totals of the CTest runs whose JUnit reports (ctest --output-junit)
are in FOLDER, as `./dev` reports them last:

    ctest_counts.py FOLDER
    tests: N passed, N failed

A test that passed ran (status "run"); one that failed did not pass or could
not be started (status "fail", or "notrun" without a skip of its own). A
test that skipped itself (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) or is
disabled is neither, and is counted on a line of its own before the totals."""
import argparse
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree


def outcome(case):
    """"passed", "failed" or "skipped" for one <testcase> of CTest's report."""
    status = case.get("status")
    if status == "run":
        return "passed"
    if status == "disabled":
        return "skipped"
    skipped = case.find("skipped")
    if status == "notrun" and skipped is not None:
        if skipped.get("message", "").startswith("SKIP_"):
            return "skipped"
    return "failed"


def counts(reports):
    """The totals of the reports; a report that cannot be read (a run that
    ended while writing it) is named on stderr and counts as one failure."""
    totals = {"passed": 0, "failed": 0, "skipped": 0}
    for report in reports:
        try:
            cases = ElementTree.parse(report).getroot().iter("testcase")
        except ElementTree.ParseError as e:
            print(f"ctest_counts.py: {report} cannot be read: {e}", file=sys.stderr)
            totals["failed"] += 1
            continue
        for case in cases:
            totals[outcome(case)] += 1
    return totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    args = parser.parse_args()
    totals = counts(sorted(glob.glob(os.path.join(args.folder, "*.xml"))))
    if totals["skipped"]:
        print(f"tests skipped: {totals['skipped']}")
    print(f"tests: {totals['passed']} passed, {totals['failed']} failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
