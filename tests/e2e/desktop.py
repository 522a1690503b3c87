"""A private X desktop for driving the real program: an Xvfb server on a free
display with the openbox window manager, and the program started from a
folder of its own. Standard library only; the X tools are xdotool, wmctrl,
xprop, xwininfo and xmodmap.

Every wait is bounded, and every process started here is ended by its id."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

# Generous: the machines that run these are shared and may be slow.
WAIT = 30.0
TOOL_TIMEOUT = 20.0
NOBODY = 65534


class Timeout(AssertionError):
    pass


def wait_for(what, probe, timeout=WAIT, interval=0.05):
    """Calls probe until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def end_process(proc, grace=5.0):
    """Ends proc by its id: SIGTERM, then SIGKILL after grace seconds."""
    if proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=grace)


class Desktop:
    """Xvfb on a display number it picks itself, with openbox running."""

    def __init__(self, width=1280, height=1024):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.wm = None
        try:
            self.display = ":" + self._read_display(read_fd)
            self.env = dict(os.environ, DISPLAY=self.display)
            for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "QT_SCALE_FACTOR"):
                self.env.pop(name, None)
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            wait_for("openbox to manage the screen",
                     lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                   check=False))
        except BaseException:
            self.close()
            raise

    def _read_display(self, fd):
        deadline = time.monotonic() + WAIT
        data = b""
        with os.fdopen(fd, "rb", buffering=0) as pipe:
            while not data.endswith(b"\n"):
                if time.monotonic() > deadline or self.xvfb.poll() is not None:
                    raise Timeout("Xvfb did not report its display")
                chunk = pipe.read(16)
                if not chunk:
                    raise Timeout("Xvfb closed its display pipe")
                data += chunk
        return data.decode().strip()

    def close(self):
        for proc in (self.wm, self.xvfb):
            if proc:
                end_process(proc)

    def x(self, *args, check=True):
        """Runs an X tool on this display and returns its output."""
        done = subprocess.run(args, env=self.env, capture_output=True, text=True,
                              timeout=TOOL_TIMEOUT)
        if check and done.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def windows_named(self, name):
        out = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$",
                     check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, timeout=WAIT):
        return wait_for(f"a window named {name!r}", lambda: self.windows_named(name), timeout)[0]

    def frame(self, window):
        """The outer frame as X reports it: the client's absolute geometry
        plus _NET_FRAME_EXTENTS. (left, top, width, height)"""
        info = self.x("xwininfo", "-id", str(window))
        get = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
        x, y = get("Absolute upper-left X"), get("Absolute upper-left Y")
        w, h = get("Width"), get("Height")
        l, r, t, b = self.frame_extents(window)
        return (x - l, y - t, w + l + r, h + t + b)

    def frame_extents(self, window):
        out = wait_for("_NET_FRAME_EXTENTS", lambda: re.search(
            r"= (\d+), (\d+), (\d+), (\d+)",
            self.x("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False)))
        return tuple(int(v) for v in out.groups())

    def wait_frame(self, window, expected):
        """Waits until the frame is expected; fails showing the last one."""
        last = []
        def probe():
            last[:] = [self.frame(window)]
            return last[0] == tuple(expected)
        try:
            wait_for(f"the frame {tuple(expected)}", probe, timeout=10)
        except Timeout:
            raise AssertionError(f"frame is {last[0]}, expected {tuple(expected)}")

    def wait_still(self, window):
        """Waits until the window manager has finished with the frame: the
        same frame seen twice, a moment apart."""
        seen = [None]
        def probe():
            now = self.frame(window)
            same, seen[0] = now == seen[0], now
            return same and now
        return wait_for("the frame to settle", probe, interval=0.2)

    def states(self, window):
        return self.x("xprop", "-id", str(window), "_NET_WM_STATE")

    def activate(self, window):
        self.x("xdotool", "windowactivate", "--sync", str(window))

    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def bind_keys_for(self, text):
        """Puts every character of text on a free key of its own, so that
        typing it needs no change of the keyboard map. xdotool otherwise maps a
        spare key for each such character and maps it back at once; a program
        slow to read its events then sees the key after it was mapped back.
        Call before the program starts, so that it reads the map once."""
        free = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) =\s*$",
                                                      self.x("xmodmap", "-pke"), re.M)]
        chars = sorted(set(text))
        if len(free) < len(chars):
            raise AssertionError(f"only {len(free)} free keys for {len(chars)} characters")
        for code, ch in zip(free, chars):
            self.x("xmodmap", "-e", f"keycode {code} = U{ord(ch):04X} U{ord(ch):04X}")

    def type(self, text):
        self.x("xdotool", "type", "--delay", "60", text)

    def move_resize(self, window, left, top, width, height):
        """Moves and sizes the window through the window manager, as the user
        does with the mouse (gravity 0: the window's own)."""
        self.x("wmctrl", "-i", "-r", str(window), "-e", f"0,{left},{top},{width},{height}")

    def close_window(self, window):
        """What the close button in the title bar does: _NET_CLOSE_WINDOW."""
        self.x("wmctrl", "-i", "-c", str(window))

    def screenshot(self, path, crop=None):
        args = ["import", "-window", "root"]
        if crop:
            left, top, width, height = crop
            args += ["-crop", f"{width}x{height}+{left}+{top}", "+repage"]
        self.x(*args, path)


class Program:
    """The built executable, copied into a fresh folder and started there."""

    def __init__(self, desktop, exe, folder=None, as_nobody=False):
        self.desktop = desktop
        self.folder = folder or tempfile.mkdtemp(prefix="korvel-e2e-")
        self.exe = os.path.join(self.folder, "korvel")
        self.ini = os.path.join(self.folder, "korvel.ini")
        if not os.path.exists(self.exe):
            shutil.copy2(exe, self.exe)
        self.as_nobody = as_nobody
        self.proc = None
        if as_nobody:
            for path in (self.folder, self.exe):
                os.chown(path, NOBODY, NOBODY)

    def start(self):
        kwargs = {}
        env = dict(self.desktop.env, HOME=self.folder)
        if self.as_nobody:
            kwargs = dict(user=NOBODY, group=NOBODY, extra_groups=[])
        self.started = time.monotonic()
        with open(os.path.join(self.folder, "korvel.log"), "ab") as log:
            self.proc = subprocess.Popen([self.exe], cwd=self.folder, env=env, stdout=log,
                                         stderr=log, **kwargs)
        return self

    def window(self):
        return self.desktop.wait_window("FrameForm")

    def wait_exit(self, timeout=WAIT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"korvel did not end within {timeout:.0f} s")

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc:
            end_process(self.proc)

    def remove(self):
        self.stop()
        if os.path.isdir(self.folder):
            os.chmod(self.folder, 0o755)
            shutil.rmtree(self.folder, ignore_errors=True)

    def write_ini(self, *lines):
        with open(self.ini, "wb") as f:
            f.write(b"".join(line.encode("cp932") + b"\r\n" for line in lines))
        if self.as_nobody:
            os.chown(self.ini, NOBODY, NOBODY)

    def read_ini(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def entries(self):
        """The file's Name=Value entries, decoded."""
        lines = self.read_ini().decode("cp932").split("\r\n")
        return dict(line.split("=", 1) for line in lines if "=" in line)
