"""Where the window comes back on a desktop of two monitors side by side, each
1280 x 1024, under a window manager: on the monitor it was on, on the one
left when the other is switched off between runs, maximized where it was, and
always with its title bar within reach. The same cases for korvel and, under
wine, for Korvel.exe; one desktop serves every case of a run.

    python3 -m e2e.test_monitors --exe build/korvel --qtscreens qtscreens --desktop WM [...]
    python3 -m e2e.test_monitors --exe Korvel.exe --probe winprobe.exe --desktop WM [...]
    python3 -m e2e.test_monitors --list       the window managers, one per line

WM is openbox, kwin or mutter.
"""
import argparse
import contextlib
import os
import subprocess
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers import monitors as m
from e2e.helpers import wine as w
from e2e.helpers.expected import seven_lines
from e2e.helpers.winesession import WineSession

EXE = PROBE = QTSCREENS = None
DESKTOP = "openbox"
DESKTOPS = ["openbox", "kwin", "mutter"]

FIRST, SECOND = (0, 0, 1280, 1024), (1280, 0, 1280, 1024)

# The height of the panel some cases put along the top of the screen.
PANEL = 40

# (what, monitors at the start, stored frame, shown frame): each opened in the
# normal state, left untouched and closed, which stores the frame shown.
PLACED = [
    ("on the second monitor", m.TWO_SIDE_BY_SIDE, (1500, 100, 465, 350), (1500, 100, 465, 350)),
    ("straddling both", m.TWO_SIDE_BY_SIDE, (1100, 100, 465, 350), (1100, 100, 465, 350)),
    ("second switched off", m.FIRST_ONLY, (1500, 100, 465, 350), (815, 100, 465, 350)),
    ("title bar above the screen", m.TWO_SIDE_BY_SIDE, (1500, -300, 465, 350),
     (1500, 0, 465, 350)),
    ("35 px in on the left", m.TWO_SIDE_BY_SIDE, (-430, 126, 465, 350), (-365, 126, 465, 350)),
    ("30 px in on the right", m.TWO_SIDE_BY_SIDE, (2530, 126, 465, 350), (2460, 126, 465, 350)),
    ("24 px in at the bottom", m.TWO_SIDE_BY_SIDE, (193, 1000, 465, 350), (193, 974, 465, 350)),
    ("partly off, title bar in reach", m.TWO_SIDE_BY_SIDE, (-300, 126, 465, 350),
     (-300, 126, 465, 350)),
]

# Window managers that keep a new window wholly on the screen ("screen") or
# wholly on one monitor ("monitor") and refuse, at its first show, a frame
# that is not: there the window is wherever the window manager puts it
# instead, as long as that is whole, and is stored there. Qt marks the
# position it asks for as the user's; wine marks it as the program's, which
# openbox then keeps on one monitor too.
KEEPS_NEW_WINDOWS_WHOLE = {
    ("qt", "kwin"): "screen", ("qt", "mutter"): "monitor",
    ("wine", "openbox"): "monitor", ("wine", "kwin"): "monitor", ("wine", "mutter"): "monitor",
}

# Window managers whose title bar is taller than the one wine reckons with:
# a frame wine puts at the top of the screen comes down until the window
# manager's title bar is on the screen, and Windows reports it that much lower.
LOWER_WINE_FRAMES_AT_THE_TOP = {"kwin", "mutter"}

# (what, monitors at the start, stored normal frame, the monitor it maximizes
# on, the frame un-maximizing returns to)
MAXIMIZED = [
    ("on the second monitor", m.TWO_SIDE_BY_SIDE, (1500, 100, 465, 350), SECOND,
     (1500, 100, 465, 350)),
    ("second switched off", m.FIRST_ONLY, (1500, 100, 465, 350), FIRST, (815, 100, 465, 350)),
]


def lines(frame, maximized="False"):
    """The settings file's lines for frame, as written before a start."""
    return seven_lines(frame, maximized, "x").decode("cp932").split("\r\n")[:-1]


def wholly(frame, area):
    left, top, width, height = frame
    return (area[0] <= left and left + width <= area[0] + area[2] and area[1] <= top
            and top + height <= area[1] + area[3])


def whole(frame, monitors):
    """Whether frame is whole as the desktop's window manager wants new windows."""
    keeps = KEEPS_NEW_WINDOWS_WHOLE.get(("wine" if PROBE else "qt", DESKTOP))
    if keeps == "monitor":
        return any(wholly(frame, monitor) for monitor in monitors)
    if keeps == "screen":
        # Side by side, of one height: the screen is their bounding box.
        return wholly(frame, (0, 0, max(l + w for l, _, w, _ in monitors),
                              max(t + h for _, t, _, h in monitors)))
    return True


def inside(frame, monitor):
    """Whether frame's centre lies on monitor."""
    left, top, width, height = frame
    x, y = left + width // 2, top + height // 2
    return monitor[0] <= x < monitor[0] + monitor[2] and monitor[1] <= y < monitor[1] + monitor[3]


class QtWindow:
    """korvel's window, as the X server and the window manager show it."""

    def __init__(self, case):
        self.case, self.desktop = case, case.desktop

    def program(self):
        return d.Program(self.desktop, EXE)

    def open(self, p):
        p.start()
        self.x = p.window()

    def frame(self):
        return self.desktop.frame(self.x)

    def state(self):
        states = self.desktop.states(self.x)
        if "_NET_WM_STATE_HIDDEN" in states:
            return "iconic"
        return "zoomed" if "MAXIMIZED_HORZ" in states and "MAXIMIZED_VERT" in states else "normal"

    def close(self):
        self.desktop.close_window(self.x)


class WineWindow(QtWindow):
    """Korvel.exe's window, as Windows reports it under wine."""

    def program(self):
        return w.WineProgram(self.case.wine, EXE)

    def frame(self):
        return self.case.wine.frame()[0]

    def state(self):
        return self.case.wine.frame()[1]

    def close(self):
        # The system menu's Close: what the close button sends a window that
        # is minimized as much as one that is not.
        self.case.wine.probe("sysclose", "FrameForm")


class MonitorsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = m.MonitorDesktop(DESKTOP)
        cls.wine = cls.hold = cls.session = None
        if PROBE:
            try:
                cls.start_wine()
            except BaseException:
                cls.tearDownClass()
                raise

    @classmethod
    def start_wine(cls):
        """Wine, with a window held open for the whole run: wine takes up a
        new arrangement of the monitors only in a desktop process that is
        running when it changes, and one starting anew reads the monitors it
        last took up (those of a prefix made without a display: one of
        1024 x 768). The arrangement is changed once with it running."""
        # A session of its own: the run's would keep these monitors for the
        # tests after this one.
        cls.session = WineSession()
        cls.wine = w.Wine(cls.desktop, PROBE, session=cls.session)
        cls.hold = subprocess.Popen(["wine", PROBE, "hold"], env=cls.wine.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if cls.hold.stdout.readline().strip() != b"holding":
            raise AssertionError("winprobe hold did not start")
        layout = cls.desktop.layout
        cls.desktop.arrange([layout[0]] + [None] * (len(layout) - 1))
        cls.desktop.arrange(layout)

    @classmethod
    def tearDownClass(cls):
        if cls.hold:
            d.end_process(cls.hold)
        if cls.wine:
            cls.wine.close()
        if cls.session:
            cls.session.close()
        cls.desktop.close()

    def monitors_seen(self):
        """The monitors the program sees, each as 'left top width height work
        left top width height', in the order Qt or Windows lists them."""
        if PROBE:
            return self.wine.probe("monitors")
        return subprocess.run([QTSCREENS], env=self.desktop.env, capture_output=True, text=True,
                              timeout=60, check=True).stdout.splitlines()

    def expected_monitors(self):
        """As monitors_seen gives them: a work area as large as the monitor,
        less the panel along the top of the only one."""
        monitors = self.desktop.monitors()
        top = self.desktop.panel_height if len(monitors) == 1 else 0
        return sorted(f"{l} {t} {w} {h} work {l} {t + top} {w} {h - top}"
                      for l, t, w, h in monitors)

    def setUp(self):
        self.window = WineWindow(self) if PROBE else QtWindow(self)

    def program(self, layout, stored_lines):
        self.desktop.arrange(layout)
        if PROBE:
            d.wait_for("wine to see the monitors",
                       lambda: sorted(self.monitors_seen()) == self.expected_monitors())
        p = self.window.program()
        self.addCleanup(p.remove)
        p.write_ini(*stored_lines)
        self.window.open(p)
        return p

    @contextlib.contextmanager
    def running(self, layout, stored_lines):
        """The program started as program() does, ended and removed when the
        case ends, whether it passed or not, so the next case's window is its own."""
        p = self.program(layout, stored_lines)
        try:
            yield p
        finally:
            p.remove()
            d.wait_for("the window to go", lambda: not self.desktop.windows_named("FrameForm"))

    def close(self, p):
        self.window.close()
        self.assertEqual(p.wait_exit(), 0)

    def settled(self):
        """The frame once neither the program nor the window manager moves it."""
        seen = [None]
        def probe():
            now = (self.window.frame(), self.window.state())
            same, seen[0] = now == seen[0], now
            return same and now
        return d.wait_for("the window to settle", probe, interval=0.3)

    def wait_shown(self, frame, state="normal"):
        last = [None]
        def probe():
            last[0] = (self.window.frame(), self.window.state())
            return last[0] == (frame, state)
        try:
            d.wait_for(f"{state} at {frame}", probe, timeout=15, interval=0.2)
        except d.Timeout:
            self.fail(f"shown {last[0]}, expected {(frame, state)}")

    def test_every_monitor_is_seen_and_one_switched_off_is_gone(self):
        for layout in (m.TWO_SIDE_BY_SIDE, m.FIRST_ONLY, m.TWO_SIDE_BY_SIDE):
            self.desktop.arrange(layout)
            want = self.expected_monitors()
            self.assertEqual(len(want), len([m for m in layout if m]))
            d.wait_for(f"{want} seen", lambda: sorted(self.monitors_seen()) == want, timeout=60)

    def test_a_stored_frame_comes_back_reachable_on_its_monitor(self):
        for what, layout, stored, shown in PLACED:
            with self.subTest(what), self.running(layout, lines(stored)) as p:
                self.expect_stored_where_shown(p, shown)

    def test_a_title_bar_under_a_panel_comes_down_into_the_work_area(self):
        # The arrangement changes with the panel there, so that wine takes up
        # the work area too.
        self.desktop.arrange(m.TWO_SIDE_BY_SIDE)
        with self.desktop.panel(PANEL):
            for stored, shown in (((300, 0, 465, 350), (300, PANEL, 465, 350)),
                                  ((300, PANEL + 20, 465, 350), (300, PANEL + 20, 465, 350))):
                with self.subTest(stored), self.running(m.FIRST_ONLY, lines(stored)) as p:
                    self.expect_stored_where_shown(p, shown, top=PANEL)

    def expect_stored_where_shown(self, p, shown, top=0):
        """Waits for the window at shown, or wherever a window manager that keeps
        new windows whole or lowers wine's at top (the work area's) puts it
        instead, then closes it and checks that the file stores where it was."""
        if PROBE and DESKTOP in LOWER_WINE_FRAMES_AT_THE_TOP and shown[1] == top:
            frame, state = self.settled()
            self.assertEqual((frame[0], frame[2:], state), (shown[0], shown[2:], "normal"))
            self.assertEqual(self.desktop.frame(self.window.x)[1], top)
            shown = frame
        elif whole(shown, self.desktop.monitors()):
            self.wait_shown(shown)
            self.assertEqual(self.settled(), (shown, "normal"))
        else:
            # Whole as the window manager sees the frame it draws.
            shown, _ = self.settled()
            on_x = self.desktop.frame(self.window.x)
            self.assertTrue(whole(on_x, self.desktop.monitors()), on_x)
        self.close(p)
        self.assertEqual(p.read_ini(), seven_lines(shown, text="x"))

    def test_a_maximized_window_maximizes_where_it_was_and_returns_to_its_bounds(self):
        for what, layout, stored, monitor, restored in MAXIMIZED:
            with self.subTest(what), self.running(layout, lines(stored, "True")) as p:
                d.wait_for("maximized", lambda: self.window.state() == "zoomed", timeout=15)
                frame, _ = self.settled()
                self.assertTrue(inside(frame, monitor), f"maximized at {frame}")
                self.desktop.x("wmctrl", "-i", "-r", str(self.window.x), "-b",
                               "remove,maximized_vert,maximized_horz")
                self.wait_shown(restored)
                self.close(p)
                self.assertEqual(p.read_ini(), seven_lines(restored, text="x"))

    def test_closed_while_minimized_stores_the_bounds_it_returns_to(self):
        stored = (1500, 100, 465, 350)
        p = self.program(m.TWO_SIDE_BY_SIDE, lines(stored))
        self.wait_shown(stored)
        self.desktop.x("xdotool", "windowminimize", str(self.window.x))
        d.wait_for("minimized", lambda: self.window.state() == "iconic", timeout=15)
        self.close(p)
        self.assertEqual(p.read_ini(), seven_lines(stored, text="x"))


    def test_at_150_percent_the_bounds_on_the_second_monitor_stay_exact_over_runs(self):
        # Windows' system scale, which wine gives every monitor: the stored
        # bounds are the physical pixels GetWindowRect gives a per-monitor
        # aware program, and no run moves or sizes them.
        if not PROBE:
            self.skipTest("a scale of its own per monitor is Windows'")
        desktop_key = r"HKCU\Control Panel\Desktop"
        self.wine.run("reg", "add", desktop_key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                      "144", "/f")
        self.addCleanup(self.wine.run, "reg", "add", desktop_key, "/v", "LogPixels", "/t",
                        "REG_DWORD", "/d", "96", "/f")
        # The first run shows the designed size at the scale: the scale is on.
        self.desktop.arrange(m.TWO_SIDE_BY_SIDE)
        p = self.window.program()
        self.addCleanup(p.remove)
        self.window.open(p)
        self.wait_shown((193, 126, 698, 525))
        self.close(p)

        stored = (1500, 100, 465, 350)
        p.write_ini(*lines(stored))
        for run in range(3):
            self.window.open(p)
            self.wait_shown(stored)
            self.close(p)
            self.assertEqual(p.read_ini(), seven_lines(stored, text="x"), f"run {run}")


if __name__ == "__main__":
    args, argv = case.main(__doc__, options=[("desktop", "the window manager", str)],
                           listing=lambda: DESKTOPS)
    # How the program's view of the monitors is read: one of the two.
    probes = argparse.ArgumentParser()
    group = probes.add_mutually_exclusive_group(required=True)
    group.add_argument("--probe", type=os.path.abspath, help="winprobe.exe, for Korvel.exe")
    group.add_argument("--qtscreens", type=os.path.abspath, help="qtscreens, for korvel")
    found, rest = probes.parse_known_args(argv[1:])
    EXE, PROBE, QTSCREENS, DESKTOP = args.exe, found.probe, found.qtscreens, args.desktop
    unittest.main(argv=[argv[0], *rest], verbosity=2)
