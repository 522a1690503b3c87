"""Korvel.exe under wine, for a person rather than a test:

    python3 -m e2e.tools.windows_session --exe Korvel.exe --probe winprobe.exe run
        starts it from its build folder on $DISPLAY, or on a private Xvfb
        desktop with openbox when there is no display, until it ends
    python3 -m e2e.tools.windows_session --exe Korvel.exe --probe winprobe.exe \
            screenshot [--deep] OUT.png [BOX.png]
        a picture of the window as it opens on a first run (and of the error
        box a settings file without "Left" brings up), on a private desktop;
        with --deep, started from a folder whose paths are wider than the
        window's panels

Runs in the wine session the environment names, or in one of its own
(helpers/winesession.py), booted on the display it shows the program on."""
import argparse
import os
import sys

from e2e.helpers import desktop as d
from e2e.helpers import wine as w
from e2e.helpers.winesession import WineSession
from e2e.tools.screenshot import program_folder, shoot_first_window


class UserDisplay:
    """The display the user is on, in the shape wine.Wine expects of a desktop."""

    def __init__(self):
        self.display = os.environ["DISPLAY"]
        self.env = dict(os.environ)

    def close(self):
        pass


def run(exe, probe):
    screen = UserDisplay() if os.environ.get("DISPLAY") else d.Desktop(width=w.SCREEN[0], height=w.SCREEN[1])
    wine = session = None
    try:
        # On the user's display, a prefix booted there takes its screen.
        if isinstance(screen, UserDisplay) and not WineSession.joined():
            session = WineSession(display_env=screen.env)
        wine = w.Wine(screen, probe, session)
        if isinstance(screen, d.Desktop):
            print(f"Korvel.exe runs on the virtual display {screen.display}; look at it with "
                  f"DISPLAY={screen.display} import -window root shot.png. Ctrl+C ends it.")
        program = w.WineProgram(wine, exe, folder=os.path.dirname(exe))
        program.start()
        try:
            return program.proc.wait()
        except KeyboardInterrupt:
            program.stop()
            return 130
    finally:
        if wine:
            wine.close()
        if session:
            session.close()
        screen.close()


def screenshot(exe, probe, out, box_out=None, deep=False):
    with program_folder(deep) as folder:
        shoot(exe, probe, out, box_out, folder)


def shoot(exe, probe, out, box_out, folder):
    screen = d.Desktop(width=w.SCREEN[0], height=w.SCREEN[1])
    wine = program = None
    try:
        wine = w.Wine(screen, probe)
        program = w.WineProgram(wine, exe, folder=folder)

        def still(window):
            wine.wait_still()
            return screen.wait_still(window)
        shoot_first_window(screen, program, out, still)
        if box_out:
            # A settings file without "Left": the error box comes up before the window.
            program.write_ini("Korvel.exe", "Top=5")
            program.start()
            d.wait_for("the error box", lambda: wine.box("Korvel"), timeout=60)
            box = screen.wait_window("Korvel")
            screen.screenshot(box_out, crop=screen.wait_still(box))
            screen.activate(box)
            screen.key("Return")
            screen.close_window(program.window())
            program.wait_exit()
    finally:
        if program:
            program.remove()
        if wine:
            wine.close()
        screen.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--exe", required=True, type=os.path.abspath, help="Korvel.exe")
    parser.add_argument("--probe", required=True, type=os.path.abspath, help="winprobe.exe")
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("run", help="Korvel.exe until it ends")
    shot = commands.add_parser("screenshot", help="pictures of the window and of the error box")
    shot.add_argument("--deep", action="store_true", help="start it from a deep folder")
    shot.add_argument("out", type=os.path.abspath, help="the window's PNG")
    shot.add_argument("box_out", nargs="?", type=os.path.abspath, help="the error box's PNG")
    args = parser.parse_args()
    if args.command == "run":
        return run(args.exe, args.probe)
    outs = [out for out in (args.out, args.box_out) if out]
    for out in outs:
        os.makedirs(os.path.dirname(out), exist_ok=True)
    screenshot(args.exe, args.probe, *outs, deep=args.deep)
    print(*outs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
