"""Writes a PNG of korvel's window as it opens on a first run, under Xvfb and
openbox:

    python3 -m e2e.tools.screenshot --exe build/korvel docs/screenshot.png"""
import argparse
import os
import sys

from e2e.helpers import desktop as d


def shoot_first_window(screen, program, out, still):
    """Starts program, writes a picture of its window once still(window)
    gives the frame, closes the window and waits for the program to end."""
    program.start()
    window = program.window()
    screen.screenshot(out, crop=still(window))
    screen.close_window(window)
    program.wait_exit()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", required=True, type=os.path.abspath, help="the built korvel")
    parser.add_argument("out", type=os.path.abspath, help="the PNG to write")
    args = parser.parse_args()
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    screen = d.Desktop()
    program = None
    try:
        program = d.Program(screen, args.exe)
        shoot_first_window(screen, program, args.out, screen.wait_still)
    finally:
        if program:
            program.remove()
        screen.close()
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
