#!/usr/bin/env python3
"""Korvel.exe under wine, for a person rather than a test:

    windows_session.py --exe Korvel.exe --probe winprobe.exe run
        starts it from its build folder on $DISPLAY, or on a private Xvfb
        desktop with openbox when there is no display, until it ends
    windows_session.py --exe Korvel.exe --probe winprobe.exe screenshot OUT.png [BOX.png]
        a picture of the window as it opens on a first run (and of the error
        box a settings file without "Left" brings up), on a private desktop

Runs in the wine session the environment names, or in one of its own
(winesession.py), booted on the display it shows the program on."""
import os
import sys

import desktop as d
import wine as w
from winesession import WineSession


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


def screenshot(exe, probe, out, box_out=None):
    screen = d.Desktop(width=w.SCREEN[0], height=w.SCREEN[1])
    wine = program = None
    try:
        wine = w.Wine(screen, probe)
        program = w.WineProgram(wine, exe)
        program.start()
        window = program.window()
        wine.wait_still()
        screen.screenshot(out, crop=screen.wait_still(window))
        screen.close_window(window)
        program.wait_exit()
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
    args = sys.argv[1:]
    if len(args) < 5 or args[0] != "--exe" or args[2] != "--probe":
        print(__doc__, file=sys.stderr)
        return 2
    exe, probe, command = os.path.abspath(args[1]), os.path.abspath(args[3]), args[4]
    if command == "run" and len(args) == 5:
        return run(exe, probe)
    if command == "screenshot" and len(args) in (6, 7):
        outs = [os.path.abspath(a) for a in args[5:]]
        for out in outs:
            os.makedirs(os.path.dirname(out), exist_ok=True)
        screenshot(exe, probe, *outs)
        print(*outs)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
