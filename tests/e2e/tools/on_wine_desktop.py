"""Runs a Windows test program under wine on a private X desktop, for the
tests of the Win32 backend that need real windows (wine makes none without a
display). The program's exit status is this one's.

    python3 -m e2e.tools.on_wine_desktop --probe winprobe.exe PROGRAM [ARGUMENTS...]
"""
import argparse
import subprocess
import sys

from e2e.helpers import desktop as d
from e2e.helpers import wine as w


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--probe", required=True, help="winprobe.exe, which readies wine's desktop")
    parser.add_argument("program", nargs=argparse.REMAINDER, help="the program and its arguments")
    args = parser.parse_args()
    if not args.program:
        parser.error("a program to run is needed")
    desktop = d.Desktop(width=w.SCREEN[0], height=w.SCREEN[1])
    try:
        wine = w.Wine(desktop, args.probe)
        try:
            return subprocess.run(["wine", *args.program], env=wine.env, timeout=300).returncode
        finally:
            wine.close()
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
