"""A desktop of several monitors on one X server: Xorg with the dummy video
driver, whose RandR outputs DUMMY0, DUMMY1, ... are given a mode, placed and
switched off with xrandr, under a window manager of desktop.py that sees them
as monitors. The server's configuration and log live in the desktop's own
scratch folder. Standard library only; the tools are Xorg and xrandr.

A layout is a list of monitors, one per output from DUMMY0 on, each
(width, height, left, top) or None for an output switched off; the first
monitor switched on is the primary one."""
import contextlib
import os
import re
import subprocess
import sys

from . import desktop as d

# The server itself; /usr/bin/Xorg is a wrapper for servers on a console.
XORG = "/usr/lib/xorg/Xorg"

# One screen as large as any layout here, with nothing but the dummy device:
# no input devices, no console switching.
CONFIG = """Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 5120 2048
    EndSubSection
EndSection
"""

# Window managers that give the outputs modes of their own choosing as they
# start; the layout is given again once they have published a work area,
# which they do after that.
CHOOSE_MODES = {"mutter"}

TWO_SIDE_BY_SIDE = [(1280, 1024, 0, 0), (1280, 1024, 1280, 0)]
FIRST_ONLY = [(1280, 1024, 0, 0), None]


def bounds(monitor):
    """A layout's monitor as (left, top, width, height)."""
    width, height, left, top = monitor
    return (left, top, width, height)


class MonitorDesktop(d.Desktop):
    """A desktop.Desktop on Xorg's dummy driver, its monitors in layout."""

    def __init__(self, wm="openbox", layout=TWO_SIDE_BY_SIDE):
        self.layout = layout
        self.panel_height = 0
        super().__init__(wm)
        try:
            if wm in CHOOSE_MODES:
                d.wait_for("the window manager's work area", lambda: "_NET_WORKAREA(" in self.x(
                    "xprop", "-root", "_NET_WORKAREA", check=False))
            self.arrange(layout)
        except BaseException:
            self.close()
            raise

    def _start_x(self, wm, base, width, height, dpi):
        config = os.path.join(self.home, "xorg.conf")
        with open(config, "w") as f:
            f.write(CONFIG)
        os.mkdir(os.path.join(self.home, "xorg.conf.d"))
        self.server_log = os.path.join(self.home, "Xorg.log")
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            [XORG, "-displayfd", str(write_fd), "-config", config, "-configdir",
             os.path.join(self.home, "xorg.conf.d"), "-logfile", self.server_log, "-nolisten",
             "tcp", "-noreset", "-novtswitch", "-sharevts"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.display = ":" + self._read_display(read_fd)
        self.env = dict(base, DISPLAY=self.display)
        self.arrange(self.layout)
        self.wm = subprocess.Popen(d.X_WINDOW_MANAGERS[wm], env=self.env, cwd=self.home,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)

    def outputs(self):
        """{output: (mode names it has, (left, top, width, height) or None when off)}"""
        found, name = {}, None
        for line in self.x("xrandr").splitlines():
            m = re.match(r"(DUMMY\d+) \S+(?: primary)?(?: (\d+)x(\d+)\+(\d+)\+(\d+))?", line)
            if m:
                name = m.group(1)
                w, h, x, y = m.group(2, 3, 4, 5)
                found[name] = ([], (int(x), int(y), int(w), int(h)) if w else None)
            elif name and re.match(r"\s+\d+x\d+", line):
                found[name][0].append(line.split()[0])
        return found

    def arrange(self, layout):
        """Gives the outputs the layout, and waits until the server has it and,
        once a window manager runs, until that has taken up the new size."""
        outputs = self.outputs()
        args = ["xrandr"]
        for i, monitor in enumerate(layout):
            name = f"DUMMY{i}"
            if monitor is None:
                args += ["--output", name, "--off"]
                continue
            width, height, left, top = monitor
            mode = f"{width}x{height}"
            if mode not in outputs[name][0]:
                self.x("xrandr", "--addmode", name, mode)
            args += ["--output", name, "--mode", mode, "--pos", f"{left}x{top}"]
            if monitor is next(m for m in layout if m):
                args.append("--primary")
        width, height = self.size(layout)
        self.x(*args, "--fb", f"{width}x{height}")
        self.layout = layout
        wanted = {f"DUMMY{i}": m and bounds(m) for i, m in enumerate(layout)}
        d.wait_for("the monitors' layout",
                   lambda: {k: v[1] for k, v in self.outputs().items() if k in wanted} == wanted)
        if self.wm:
            self.wait_taken_up()

    @staticmethod
    def size(layout):
        """The screen that holds every monitor of layout. (width, height)"""
        on = [m for m in layout if m]
        return max(m[2] + m[0] for m in on), max(m[3] + m[1] for m in on)

    def wait_taken_up(self):
        """Waits until the window manager has the screen's size of the layout,
        as the desktop's size and, once it publishes one, as its work area
        (less the panel's height at the top while there is one)."""
        width, height = self.size(self.layout)
        top = self.panel_height
        def taken_up():
            out = self.x("xprop", "-root", "_NET_DESKTOP_GEOMETRY", "_NET_WORKAREA", check=False)
            return (f"_NET_DESKTOP_GEOMETRY(CARDINAL) = {width}, {height}\n" in out
                    and ("_NET_WORKAREA(" not in out
                         or f"_NET_WORKAREA(CARDINAL) = 0, {top}, {width}, {height - top}" in out))
        d.wait_for("the window manager to take up the screen's size", taken_up)

    @contextlib.contextmanager
    def panel(self, height):
        """A panel height tall along the top of the first monitor (helpers/panel.py),
        there once the window manager has taken it out of its work area."""
        process = subprocess.Popen(
            [sys.executable, "-m", "e2e.helpers.panel", str(height), str(self.layout[0][0])],
            env=dict(self.env, PYTHONPATH=os.path.dirname(os.path.dirname(os.path.dirname(
                os.path.abspath(__file__))))), stdout=subprocess.PIPE)
        try:
            if process.stdout.readline().strip() != b"holding":
                raise AssertionError("the panel did not start")
            self.panel_height = height
            self.wait_taken_up()
            yield
        finally:
            d.end_process(process)
            process.stdout.close()
            self.panel_height = 0
            if self.wm:
                self.wait_taken_up()

    def monitors(self):
        """The monitors switched on, as (left, top, width, height)."""
        return [bounds(m) for m in self.layout if m]
