"""The program's window under each desktop of the end-to-end matrix: the time
from exec until the window is mapped, and from the map until its outer frame
is exactly at the stored bounds and stays there (korvel_frame_bench, run on
each desktop in turn). Standard library only.

    PYTHONPATH=tests python3 bench/startup/desktops.py [--runs N] KORVEL FRAME_BENCH
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from e2e.helpers import desktop as d

DESKTOPS = ["openbox", "kwin", "mutter", "xfwm4", "fluxbox", "icewm", "mutter-wayland",
            "kwin-wayland", "openbox@144", "openbox@192"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", default="10", help="measured runs on each desktop")
    parser.add_argument("korvel", type=os.path.abspath, help="the program")
    parser.add_argument("bench", type=os.path.abspath, help="korvel_frame_bench")
    args = parser.parse_args()
    runs, korvel, bench = args.runs, args.korvel, args.bench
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
