"""Writes a PNG of korvel's window as it opens on a first run, under Xvfb and
openbox:

    python3 -m e2e.tools.screenshot --exe build/korvel [--deep] docs/screenshot.png

--deep starts it from a folder nested so deep (as a synced folder inside a
folder of documents is) that its paths are wider than the window's panels."""
import argparse
import contextlib
import os
import shutil
import sys
import tempfile

from e2e.helpers import desktop as d

# Folders under which the program's paths no longer fit its panels.
DEEP_FOLDERS = ["OneDrive - コーヴェル株式会社", "ドキュメント", "業務改善プロジェクト",
                "2026年度", "共有資料", "ツール", "Korvel"]


@contextlib.contextmanager
def program_folder(deep):
    """None (the program's own fresh folder), or with deep a fresh folder at
    the end of DEEP_FOLDERS, removed with all above it afterwards."""
    if not deep:
        yield None
        return
    base = tempfile.mkdtemp(prefix="korvel-shot-")
    try:
        yield os.path.join(base, *DEEP_FOLDERS)
    finally:
        shutil.rmtree(base, ignore_errors=True)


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
    parser.add_argument("--deep", action="store_true", help="start it from a deep folder")
    parser.add_argument("out", type=os.path.abspath, help="the PNG to write")
    args = parser.parse_args()
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    screen = d.Desktop()
    program = None
    try:
        with program_folder(args.deep) as folder:
            program = d.Program(screen, args.exe, folder=folder)
            shoot_first_window(screen, program, args.out, screen.wait_still)
            program.remove()
            program = None
    finally:
        if program:
            program.remove()
        screen.close()
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
