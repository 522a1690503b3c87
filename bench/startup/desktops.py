#!/usr/bin/env python3
"""The program's window under each desktop of the end-to-end matrix: the time
from exec until the window is mapped, and from the map until its outer frame
is exactly at the stored bounds and stays there (korvel_frame_bench, run on
each desktop in turn). Standard library only.

    desktops.py [--runs N] KORVEL FRAME_BENCH
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import desktop as d  # noqa: E402

DESKTOPS = ["openbox", "kwin", "mutter", "xfwm4", "fluxbox", "icewm", "mutter-wayland",
            "kwin-wayland", "openbox@144", "openbox@192"]


def main():
    args = sys.argv[1:]
    runs = "10"
    if args[:1] == ["--runs"]:
        runs, args = args[1], args[2:]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    korvel, bench = (os.path.abspath(a) for a in args)
    print("| desktop | exec → mapped, median (max) | map → frame exact and settled, median (max) "
          "| runs exact |\n|---|---:|---:|---:|")
    failed = False
    for name in DESKTOPS:
        wm, _, dpi = name.partition("@")
        folder = tempfile.mkdtemp(prefix="korvel-bench-")
        try:
            exe = os.path.join(folder, "korvel")
            shutil.copy2(korvel, exe)
            desk = d.Desktop(wm, dpi=int(dpi) if dpi else None)
            try:
                done = subprocess.run([bench, "--runs", runs, exe], env=desk.env,
                                      capture_output=True, text=True, timeout=600)
            finally:
                desk.close()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        if done.returncode != 0:
            print(f"| {name} | failed: {done.stderr.strip()} | | |")
            failed = True
            continue
        start, start_max, settle, settle_max, exact, total = done.stdout.split()
        print(f"| {name} | {start} ms ({start_max}) | {settle} ms ({settle_max}) "
              f"| {exact} of {total} |")
    print(f"\n{runs} runs on each desktop after one unmeasured run; the stored bounds are the "
          "designed ones (193, 126, 465 × 350 at every scale).")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
