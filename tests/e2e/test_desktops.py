"""The window's placement under the desktops people use: the window managers
of the common desktops on X11, the Wayland compositors that run the program
through XWayland, high-DPI scaling, and a native Wayland client. One desktop
serves every case of a run, so that the whole set takes a few seconds.

    python3 -m e2e.test_desktops --exe build/korvel --desktop NAME [unittest arguments]
    python3 -m e2e.test_desktops --list        the desktops, one per line

NAME is an X window manager (openbox, kwin, mutter, xfwm4, fluxbox, icewm),
optionally with a text scale as @DPI (openbox@144 is 150 %), a Wayland
compositor with XWayland (mutter-wayland, kwin-wayland), wayland-native:
the program as a Wayland client of mutter, or weston-native: the same under
headless weston, whose seat has no keyboard and so no input method.
"""
import os
import signal
import sys
import time
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers.expected import (DESIGNED, DESIGNED_TEXT, ENTRY, HEADER, seven_line_texts,
                                  seven_lines)
from e2e.window_cases import WindowCases, check_maximized_round_trip

DESKTOP = None

DESKTOPS = ["openbox", "kwin", "mutter", "xfwm4", "fluxbox", "icewm", "mutter-wayland",
            "kwin-wayland", "openbox@144", "openbox@192", "wayland-native", "weston-native"]

# The native Wayland desktops: the program as a Wayland client of each compositor.
NATIVE = {"wayland-native": "mutter-wayland", "weston-native": "weston"}

STORED = (300, 200, 500, 400)


def handles(pid, sig):
    """Whether the process pid has a handler of its own for sig."""
    with open(f"/proc/{pid}/status") as status:
        caught = next(line for line in status if line.startswith("SigCgt:"))
    return bool(int(caught.split()[1], 16) & (1 << (sig - 1)))


def parse(name):
    """(window manager, Xft.dpi or None) of a desktop's name."""
    wm, _, dpi = name.partition("@")
    return wm, int(dpi) if dpi else None


def scaled_design(dpi):
    """The designed frame at a text scale: the size grows with it, as the
    controls do; the position is where it was designed."""
    scale = (dpi or 96) / 96
    left, top, width, height = DESIGNED
    return (left, top, int(width * scale + 0.5), int(height * scale + 0.5))


class DesktopCase(case.ProgramTestCase):
    """One desktop for every case of the class."""

    @classmethod
    def setUpClass(cls):
        wm, cls.dpi = parse(DESKTOP)
        cls.desktop = d.Desktop(NATIVE.get(wm, wm), dpi=cls.dpi)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        pass  # the class's desktop

    def stored(self, p, frame, maximized="False", text="x"):
        p.write_ini(*seven_line_texts(frame, maximized, text))


class WindowPlacementTest(WindowCases, DesktopCase):
    """The cases of WindowCases, and these."""

    def designed(self):
        return scaled_design(self.dpi)

    def expect_frame(self, window, expected, msg=None):
        # The window manager may still be settling the frame.
        self.desktop.wait_frame(window, expected)

    def moved(self, window, bounds, away_from):
        # Moved once it is where it opens, not while it is being framed.
        self.desktop.wait_frame(window, away_from)
        return super().moved(window, bounds, away_from)

    def test_first_run_opens_at_the_designed_bounds_and_stores_them(self):
        designed = self.designed()
        p = self.program().start()
        w = p.window()
        self.desktop.wait_frame(w, designed)
        self.assertFalse(os.path.exists(p.ini), "saved before the close")
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(designed))

    def test_maximized_window_unmaximizes_to_its_stored_bounds(self):
        check_maximized_round_trip(self, STORED, (40, 50, 300, 300), "x")

    def test_file_without_left_keeps_the_designed_bounds(self):
        p = self.program()
        p.write_ini(HEADER, "Top=5", "Width=600", "Height=500", "Maximized=False", f"{ENTRY}=t")
        p.start()
        box = self.desktop.wait_window("korvel")
        # Some window managers give a new window the keyboard a moment after
        # it is activated: the key is pressed again until the box goes.
        for attempt in range(5):
            self.desktop.activate(box)
            self.desktop.key("Return")
            try:
                d.wait_for("the error box to go", lambda: not self.desktop.windows_named("korvel"),
                           timeout=3)
                break
            except d.Timeout:
                if attempt == 4:
                    raise
        w = p.window()
        designed = self.designed()
        self.desktop.wait_frame(w, designed)
        self.close_and_wait(p, w)
        entries = p.entries()
        self.assertEqual([entries[k] for k in ("Left", "Top", "Width", "Height")],
                         [str(v) for v in designed])


class NativeWaylandTest(DesktopCase):
    """No client can place its window or read back its position on Wayland:
    the size and the state are what comes back. Without an X server the
    window cannot be watched: each run waits for the program to take the
    session's end into its own hands (it is then in its event loop, the
    window shown), gives the compositor a moment to configure and decorate
    the window, and ends the program as a session's end does, which saves."""

    def run_once(self, p, sig=signal.SIGTERM):
        p.start(wayland=True)
        d.wait_for("the program's event loop", lambda: handles(p.proc.pid, sig))
        time.sleep(0.5)
        self.assertTrue(p.running(), "the program ended by itself")
        os.kill(p.proc.pid, sig)
        status = p.wait_exit()
        if status != 0:
            log = os.path.join(p.folder, "korvel.log")
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    sys.stderr.write(f"the program's log:\n{f.read()}\n")
        self.assertEqual(status, 0, f"ended by {sig!r}")

    def test_first_run_stores_the_designed_size(self):
        p = self.program()
        self.run_once(p)
        entries = p.entries()
        self.assertEqual((entries["Width"], entries["Height"], entries["Maximized"]),
                         (str(DESIGNED[2]), str(DESIGNED[3]), "False"))
        self.assertEqual(entries[ENTRY], DESIGNED_TEXT)

    def test_every_signal_that_closes_the_window_saves_a_first_run(self):
        # The window's close, reached without a keyboard or a pointer: on a
        # seat with no input method nothing of the close may ask for one.
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                p = self.program()
                self.run_once(p, sig)
                entries = p.entries()
                self.assertEqual((entries["Width"], entries["Height"], entries["Maximized"],
                                  entries[ENTRY]),
                                 (str(DESIGNED[2]), str(DESIGNED[3]), "False", DESIGNED_TEXT))

    def test_size_and_state_come_back_over_five_runs(self):
        for maximized in ("False", "True"):
            with self.subTest(maximized=maximized):
                p = self.program()
                self.stored(p, STORED, maximized)
                before = p.read_ini()
                for run in range(5):
                    self.run_once(p)
                    self.assertEqual(p.read_ini(), before, f"run {run}")


if __name__ == "__main__":
    args, argv = case.main(__doc__, options=[("desktop", "the desktop's name", str)],
                           listing=lambda: DESKTOPS)
    DESKTOP = args.desktop
    cases = argv[1:] or ["NativeWaylandTest" if DESKTOP in NATIVE else "WindowPlacementTest"]
    unittest.main(argv=[argv[0], *cases], verbosity=2)
