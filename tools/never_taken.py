#!/usr/bin/env python3
"""The branches never taken, from gcovr's JSON report (./dev coverage).

    never_taken.py COVERAGE.json [ROOT]

Prints, per file, each line with a branch that was never taken: its number,
how many of its branches were taken, whether the line itself ran, and its text.
"""
import json
import os
import sys


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip())
        return 2
    root = sys.argv[2] if len(sys.argv) == 3 else os.getcwd()
    with open(sys.argv[1], encoding="utf-8") as f:
        report = json.load(f)
    total = 0
    for entry in sorted(report["files"], key=lambda e: e["file"]):
        rows = []
        for line in entry["lines"]:
            branches = line.get("branches", [])
            taken = sum(1 for b in branches if b["count"] > 0)
            if branches and taken < len(branches):
                rows.append((line["line_number"], taken, len(branches), line["count"]))
        if not rows:
            continue
        try:
            with open(os.path.join(root, entry["file"]), encoding="utf-8", errors="replace") as f:
                source = f.read().splitlines()
        except OSError:
            source = []
        print(f"{entry['file']}:")
        for number, taken, count, ran in rows:
            text = source[number - 1].strip() if number <= len(source) else ""
            state = "" if ran else "  (the line never ran)"
            print(f"  {number:4}: {taken}/{count} taken{state}  {text[:100]}")
            total += count - taken
    print(f"{total} branches never taken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
