#!/usr/bin/env python3
"""Writes a PNG of korvel's window as it opens on a first run, under Xvfb and
openbox:  screenshot.py --exe build/korvel docs/screenshot.png"""
import os
import sys

import desktop as d


def main():
    if len(sys.argv) != 4 or sys.argv[1] != "--exe":
        print(__doc__, file=sys.stderr)
        return 2
    exe, out = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    os.makedirs(os.path.dirname(out), exist_ok=True)
    screen = d.Desktop()
    program = None
    try:
        program = d.Program(screen, exe).start()
        window = program.window()
        frame = screen.wait_still(window)
        screen.screenshot(out, crop=frame)
        screen.close_window(window)
        program.wait_exit()
    finally:
        if program:
            program.remove()
        screen.close()
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
