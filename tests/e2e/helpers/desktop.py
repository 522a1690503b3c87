"""A private desktop for driving the real program: an Xvfb server on a free
display with a window manager (openbox unless asked otherwise, or none), a
headless Wayland compositor with XWayland, or one for native Wayland clients
only, and the program started from a folder of its own. Standard library only; the X tools are xdotool, wmctrl,
xprop, xwininfo and xmodmap.

Every wait is bounded, and every process started here is ended by its id."""
import os
import re
import shlex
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


def end_group(proc, grace=5.0):
    """Ends the process group that proc leads (proc was started in a session
    of its own), so that what it started, a D-Bus daemon or an X server,
    goes with it: SIGTERM, then SIGKILL after grace seconds."""
    try:
        os.killpg(proc.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline:
        try:
            os.killpg(proc.pid, 0)
        except ProcessLookupError:
            break
        time.sleep(0.05)
    else:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    if proc.poll() is None:
        proc.wait(timeout=grace)


def with_bus(*command):
    return ["dbus-run-session", "--", *command]


# The X window managers the window is tried under: each as it is started on
# its desktop (with a session bus where it wants one). KWin needs a
# decoration theme (Breeze) to draw a frame at all.
X_WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    "kwin": with_bus("kwin_x11", "--replace"),
    "mutter": with_bus("mutter", "--x11", "--replace", "--sm-disable"),
    "xfwm4": with_bus("xfwm4", "--replace", "--compositor=off"),
    "fluxbox": ["fluxbox"],
    "icewm": ["icewm"],
}

# Wayland compositors, headless, that run the program's X clients through
# XWayland and are their window manager. Each runs a command once its X
# server is up, and hands it DISPLAY (and XAUTHORITY).
WAYLAND_COMPOSITORS = ("mutter-wayland", "kwin-wayland")

# Writes the X and Wayland display names the compositor handed over into the
# file $1, then waits to be ended with the compositor.
REPORT_DISPLAY = """env | grep -E '^(DISPLAY|XAUTHORITY|WAYLAND_DISPLAY)=' > "$1.part"
mv "$1.part" "$1"
exec sleep 100000
"""


# Headless Wayland compositors with no X server, whose clients are native
# Wayland clients only. Weston's headless back end gives its seat no
# keyboard (nor any other input device), as remote and kiosk sessions have
# none: a client finds no input method there either.
NATIVE_COMPOSITORS = ("weston",)


def native_command(compositor, socket, width, height):
    return ["weston", "--backend=headless-backend.so", f"--socket={socket}", f"--width={width}",
            f"--height={height}", "--use-pixman", "--no-config", "--idle-time=0"]


def wayland_command(compositor, socket, report, runtime):
    shell = ["sh", "-c", REPORT_DISPLAY, "report", report]
    if compositor == "mutter-wayland":
        return with_bus("mutter", "--wayland", "--headless", "--virtual-monitor", "1280x1024",
                        "--wayland-display", socket, "--sm-disable", "--", *shell)
    # Debian's kwin_wayland carries a file capability that a sandbox may
    # refuse to execute; a copy has none and runs as any program.
    kwin = os.path.join(runtime, "kwin_wayland")
    if not os.path.exists(kwin):
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
    return with_bus(kwin, "--virtual", "--xwayland", "--width", "1280", "--height", "1024",
                    "--socket", socket, "--no-lockscreen", " ".join(shlex.quote(a) for a in shell))


class Desktop:
    """A display with a window manager running: Xvfb with one of the X window
    managers (or none, wm=None), a headless Wayland compositor with XWayland,
    or a headless one for native clients only (no X display: wayland_env
    alone). dpi, on Xvfb, is the desktop's text scale (Xft.dpi), which Qt
    follows."""

    def __init__(self, wm="openbox", width=1280, height=1024, dpi=None):
        self.wm_name = wm
        self.xvfb = None
        self.wm = None
        # The window managers' settings and sockets go to folders of their own.
        self.home = tempfile.mkdtemp(prefix="korvel-e2e-home-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        base = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                    XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "QT_SCALE_FACTOR",
                     "DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"):
            base.pop(name, None)
        try:
            if wm in NATIVE_COMPOSITORS:
                self._start_native(wm, base, width, height)
                return
            if wm in WAYLAND_COMPOSITORS:
                self._start_compositor(wm, base)
            else:
                self._start_x(wm, base, width, height, dpi)
            if wm is not None:
                wait_for(f"{wm} to manage the screen",
                         lambda: "window id" in self.x("xprop", "-root",
                                                       "_NET_SUPPORTING_WM_CHECK", check=False))
        except BaseException:
            self.close()
            raise

    def _start_x(self, wm, base, width, height, dpi):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.display = ":" + self._read_display(read_fd)
        self.env = dict(base, DISPLAY=self.display)
        if dpi:
            subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True,
                           env=self.env, check=True, timeout=TOOL_TIMEOUT)
        if wm is None:
            return
        self.wm = subprocess.Popen(X_WINDOW_MANAGERS[wm], env=self.env, cwd=self.home,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)

    def _start_native(self, wm, base, width, height):
        self.wayland_display = f"korvel-e2e-{os.getpid()}-{id(self)}"
        log = open(os.path.join(self.home, "compositor.log"), "wb")
        with log:
            self.wm = subprocess.Popen(
                native_command(wm, self.wayland_display, width, height), env=base,
                cwd=self.home, stdout=log, stderr=log, start_new_session=True)
        socket = os.path.join(self.runtime, self.wayland_display)

        def listening():
            if self.wm.poll() is not None:
                raise AssertionError(f"{wm} ended: " + open(log.name, errors="replace").read())
            return os.path.exists(socket)
        wait_for(f"{wm} to open its socket", listening)
        self.display = None
        self.env = base
        self.wayland_env = dict(base, WAYLAND_DISPLAY=self.wayland_display,
                                XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland")

    def _start_compositor(self, wm, base):
        self.wayland_display = f"korvel-e2e-{os.getpid()}-{id(self)}"
        report = os.path.join(self.home, "displays")
        log = open(os.path.join(self.home, "compositor.log"), "wb")
        with log:
            self.wm = subprocess.Popen(
                wayland_command(wm, self.wayland_display, report, self.runtime), env=base,
                cwd=self.home, stdout=log, stderr=log, start_new_session=True)

        def reported():
            if self.wm.poll() is not None:
                raise AssertionError(f"{wm} ended: " + open(log.name, errors="replace").read())
            return os.path.exists(report)
        wait_for(f"{wm} to start its X server", reported)
        handed = dict(line.split("=", 1) for line in open(report).read().splitlines())
        self.display = handed["DISPLAY"]
        self.env = dict(base, **handed)
        self.env.pop("WAYLAND_DISPLAY", None)  # the program runs as an X client
        # A GNOME session on Wayland without XWayland: no DISPLAY, nothing that
        # names Qt's backend (Qt itself would choose X11 on GNOME).
        self.wayland_env = dict(base, WAYLAND_DISPLAY=self.wayland_display,
                                XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")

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
        if self.wm:
            end_group(self.wm)
        if self.xvfb:
            end_process(self.xvfb)
        shutil.rmtree(self.home, ignore_errors=True)

    def x(self, *args, check=True):
        """Runs an X tool on this display and returns its output."""
        done = subprocess.run(args, env=self.env, capture_output=True, text=True,
                              timeout=TOOL_TIMEOUT)
        if check and done.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout

    def windows_named(self, name):
        """The viewable windows named name. A search that walks the window
        tree while a window is being destroyed dies of an X error (Xlib's
        default handler ends xdotool) and finds nothing: it is searched again."""
        args = ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$"]
        for _ in range(10):
            done = subprocess.run(args, env=self.env, capture_output=True, text=True,
                                  timeout=TOOL_TIMEOUT)
            if "X Error" not in done.stderr:
                break
        else:
            raise AssertionError(f"xdotool search kept failing: {done.stderr.strip()}")
        return [int(w) for w in done.stdout.split()]

    def wait_window(self, name, timeout=WAIT):
        return wait_for(f"a window named {name!r}", lambda: self.windows_named(name), timeout)[0]

    def client(self, window):
        """The client window's absolute geometry. (left, top, width, height)"""
        info = self.x("xwininfo", "-id", str(window))
        get = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
                get("Height"))

    def frame_window(self, window):
        """The window manager's top-level window that holds window (window
        itself when it is not reparented), and its outer geometry."""
        top = window
        while True:
            tree = self.x("xwininfo", "-tree", "-id", str(top))
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", tree).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1), 16)
            if parent == root:
                break
            top = parent
        info = self.x("xwininfo", "-id", str(top))
        get = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
        border = get("Border width")
        return top, (get("Absolute upper-left X") - border, get("Absolute upper-left Y") - border,
                     get("Width") + 2 * border, get("Height") + 2 * border)

    def frame(self, window):
        """The outer frame: the client's absolute geometry plus
        _NET_FRAME_EXTENTS where the window manager publishes them, else the
        geometry of its frame window. (left, top, width, height)"""
        x, y, w, h = self.client(window)
        extents = self.frame_extents(window)
        if extents is None:
            return self.frame_window(window)[1]
        l, r, t, b = extents
        return (x - l, y - t, w + l + r, h + t + b)

    def frame_extents(self, window):
        """_NET_FRAME_EXTENTS (left, right, top, bottom), or None when unset."""
        out = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                        self.x("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False))
        return tuple(int(v) for v in out.groups()) if out else None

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

    def __init__(self, desktop, exe, folder=None, as_nobody=False, name="korvel",
                 ini="korvel.ini"):
        """name and ini: the program's and its settings file's names in the folder."""
        self.desktop = desktop
        self.folder = folder or tempfile.mkdtemp(prefix="korvel-e2e-")
        os.makedirs(self.folder, exist_ok=True)
        self.exe = os.path.join(self.folder, name)
        self.ini = os.path.join(self.folder, ini)
        if not os.path.exists(self.exe):
            shutil.copy2(exe, self.exe)
        self.as_nobody = as_nobody
        self.proc = None
        if as_nobody:
            for path in (self.folder, self.exe):
                os.chown(path, NOBODY, NOBODY)

    def start(self, wayland=False, wrapper=()):
        """Starts the program as an X client, or with wayland as a native
        Wayland client of the desktop's compositor; through wrapper, a command
        that ends by executing the program (its process id stays the program's)."""
        kwargs = {}
        env = dict(self.desktop.wayland_env if wayland else self.desktop.env, HOME=self.folder)
        if self.as_nobody:
            kwargs = dict(user=NOBODY, group=NOBODY, extra_groups=[])
        self.started = time.monotonic()
        with open(os.path.join(self.folder, "korvel.log"), "ab") as log:
            self.proc = subprocess.Popen([*wrapper, self.exe], cwd=self.folder, env=env, stdout=log,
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
