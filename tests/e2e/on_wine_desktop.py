#!/usr/bin/env python3
"""Runs a Windows test program under wine on a private X desktop, for the
tests of the Win32 backend that need real windows (wine makes none without a
display). The program's exit status is this script's.

    on_wine_desktop.py --probe winprobe.exe PROGRAM [ARGUMENTS...]
"""
import subprocess
import sys

import desktop as d
import wine as w


def main():
    args = sys.argv[1:]
    if len(args) < 3 or args[0] != "--probe":
        print(__doc__, file=sys.stderr)
        return 2
    probe, program = args[1], args[2:]
    desktop = d.Desktop(width=w.SCREEN[0], height=w.SCREEN[1])
    try:
        wine = w.Wine(desktop, probe)
        try:
            return subprocess.run(["wine", *program], env=wine.env, timeout=300).returncode
        finally:
            wine.close()
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
