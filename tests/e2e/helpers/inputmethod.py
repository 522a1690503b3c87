"""A Japanese input method for the end-to-end tests: IBus or fcitx5, each with
Mozc, as Debian's desktops start them, on a Desktop of desktop.py.

Mozc refuses to run as root, so the input method runs as the same
unprivileged user as the program, in a home folder made fresh for each
session, under a D-Bus session bus of its own (dbus-run-session). The
program joins it through the environment this module puts on the desktop.

Every process started here is ended by its id: the session's own, then any
its helpers left behind (fcitx5's Mozc server leaves its process group),
found by the home folder in their environment."""
import os
import re
import shutil
import subprocess
import tempfile
import time

from . import desktop as d

KINDS = ("ibus", "fcitx5")

# The keys that turn Mozc on, as a user of each presses them.
SWITCH_ON = {"ibus": "Zenkaku_Hankaku", "fcitx5": "ctrl+space"}

# Only dbus and what Qt's fcitx5 module talks to, the keyboard and Mozc.
FCITX5_ADDONS = "dbus,dbusfrontend,xcb,keyboard,mozc,classicui"

FCITX5_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""

# Long enough for an input method on a busy machine to have handled a key.
SETTLE = 0.4


class InputMethod:
    """IBus or fcitx5 with Mozc, running for one desktop."""

    def __init__(self, desktop, kind, user=None):
        if kind not in KINDS:
            raise ValueError(kind)
        self.desktop = desktop
        self.kind = kind
        self.user = user
        self.home = tempfile.mkdtemp(prefix="korvel-im-")
        self.bus = None
        self.daemon = None
        self.context_before = None
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    # ---- start ----------------------------------------------------------

    def _start(self):
        if self.kind == "fcitx5":
            config = os.path.join(self.home, ".config", "fcitx5")
            os.makedirs(config)
            with open(os.path.join(config, "profile"), "w") as f:
                f.write(FCITX5_PROFILE)
        os.makedirs(os.path.join(self.home, "run"), mode=0o700)
        if self.user is not None:
            for root, dirs, files in os.walk(self.home):
                for name in [root] + [os.path.join(root, f) for f in files]:
                    os.chown(name, self.user, self.user)
        bind_keysyms(self.desktop, "Zenkaku_Hankaku")

        self.env = dict(
            self.desktop.env, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/.config",
            XDG_CACHE_HOME=f"{self.home}/.cache", XDG_DATA_HOME=f"{self.home}/.local/share",
            XDG_RUNTIME_DIR=f"{self.home}/run", LANG="C.UTF-8", NO_AT_BRIDGE="1",
            GTK_A11Y="none",
            # IBus runs some of its parts with python3: the system's, with its gi module.
            PATH="/usr/bin:/bin:" + os.environ.get("PATH", ""))
        for name in ("DBUS_SESSION_BUS_ADDRESS", "QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE"):
            self.env.pop(name, None)

        # The bus lives as long as the shell inside it waits on its input.
        self.bus = self._popen(["dbus-run-session", "--", "sh", "-c",
                                'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()
        if not address:
            raise AssertionError("dbus-run-session did not start a bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        log = open(os.path.join(self.home, f"{self.kind}.log"), "wb")
        if self.kind == "ibus":
            self.daemon = self._popen(
                ["ibus-daemon", "--replace", "--panel=disable", "--emoji-extension=disable"], stdout=log, stderr=subprocess.STDOUT)
            # Answers "No engine is set." once the daemon is on the bus.
            self.wait("ibus-daemon to answer", lambda: "IBUS_IS_BUS" not in self._run(
                "ibus", "engine").stderr)
            self._run("ibus", "engine", "mozc-jp")
            self.wait("the Mozc engine", lambda: self._run(
                "ibus", "engine").stdout.strip() == "mozc-jp")
        else:
            self.daemon = self._popen(["fcitx5", "--disable=all", f"--enable={FCITX5_ADDONS}"],
                                      stdout=log, stderr=subprocess.STDOUT)
            # Asked before fcitx5 holds its name, fcitx5-remote would have
            # the bus start a second one.
            self.wait("fcitx5 on the bus", lambda: "true" in self._run(
                "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                "string:org.fcitx.Fcitx5").stdout)
            self.wait("fcitx5 to answer", lambda: self._run(
                "fcitx5-remote").stdout.strip() in ("0", "1", "2"))
        log.close()

    def _popen(self, args, **kwargs):
        return subprocess.Popen(args, env=self.env, cwd=self.home, **self._as_user(), **kwargs)

    def _run(self, *args):
        return subprocess.run(args, env=self.env, cwd=self.home, capture_output=True, text=True,
                              timeout=d.TOOL_TIMEOUT, **self._as_user())

    def _as_user(self):
        if self.user is None:
            return {}
        return dict(user=self.user, group=self.user, extra_groups=[])

    def wait(self, what, probe):
        try:
            return d.wait_for(what, probe, interval=0.1)
        except d.Timeout as e:
            raise d.Timeout(f"{e}\n{self.log()}") from None

    def log(self):
        path = os.path.join(self.home, f"{self.kind}.log")
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()[-3000:]

    # ---- what the program and the user see ------------------------------

    def program_env(self):
        """The environment a desktop running this input method gives programs."""
        module = "ibus" if self.kind == "ibus" else "fcitx"
        # Qt finds IBus through a file in the user's configuration folder.
        return {"XDG_CONFIG_HOME": self.env["XDG_CONFIG_HOME"], "DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
                "QT_IM_MODULE": module, "XMODIFIERS": f"@im={module}", "GTK_IM_MODULE": module}

    def before_program(self):
        """Call before the program starts: switch_on then waits for the
        program's own input context."""
        self.context_before = self._focused_context()

    def switch_on(self):
        """Turns Mozc on for the focused window: both start with it off.
        Once per session: IBus keeps Mozc's state from one program to the
        next, and its key turns Mozc off again. The key must reach the
        program's input context, which the input method learns of a moment
        after the window is focused."""
        if self.kind == "ibus":
            self.wait("the program's input context", lambda: self._focused_context() not in (
                None, self.context_before))
            self.desktop.key(SWITCH_ON[self.kind])
        else:
            # fcitx5-remote: 1 with a focused input context, 2 once it is on.
            self.wait("the program's input context", lambda: self._run(
                "fcitx5-remote").stdout.strip() == "1")
            self.desktop.key(SWITCH_ON[self.kind])
            self.wait("Mozc to be on", lambda: self._run("fcitx5-remote").stdout.strip() == "2")
        settle()

    def _focused_context(self):
        """IBus's focused input context, an object path, or None."""
        if self.kind != "ibus":
            return None
        address = self._run("ibus", "address").stdout.strip()
        out = self._run("dbus-send", f"--bus={address}", "--print-reply",
                        "--dest=org.freedesktop.IBus", "/org/freedesktop/IBus",
                        "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.IBus",
                        "string:CurrentInputContext").stdout
        match = re.search(r'object path "(/org/freedesktop/IBus/InputContext_\d+)"', out)
        return match.group(1) if match else None

    def type(self, text):
        """Types text key by key, as romaji, and lets the input method follow."""
        self.desktop.x("xdotool", "type", "--delay", "120", text)
        settle()

    def key(self, *keys):
        for k in keys:
            self.desktop.key(k)
            settle()

    # ---- end ------------------------------------------------------------

    def close(self):
        if self.daemon:
            d.end_process(self.daemon)
        for pid in self._left_behind():
            try:
                os.kill(pid, 15)
            except ProcessLookupError:
                pass
        if self.bus:
            self.bus.stdin.close()
            try:
                self.bus.wait(timeout=d.WAIT)
            except subprocess.TimeoutExpired:
                d.end_process(self.bus)
            self.bus.stdout.close()
        deadline = time.monotonic() + d.WAIT
        while self._left_behind() and time.monotonic() < deadline:
            time.sleep(0.1)
        for pid in self._left_behind():
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.home, ignore_errors=True)

    def _left_behind(self):
        """The processes that run with this session's home folder."""
        marker = f"\0HOME={self.home}\0".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if marker in b"\0" + f.read() + b"\0":
                        found.append(int(entry))
            except OSError:
                pass
        return found


def settle():
    time.sleep(SETTLE)


def bind_keysyms(desktop, *names):
    """Puts each named keysym on a free key unless the map has it already,
    before the program starts (see Desktop.bind_keys_for)."""
    table = desktop.x("xmodmap", "-pke")
    missing = [n for n in names if not re.search(rf"=.*\b{re.escape(n)}\b", table)]
    free = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) =\s*$", table, re.M)]
    if len(free) < len(missing):
        raise AssertionError(f"only {len(free)} free keys for {missing}")
    for code, name in zip(free, missing):
        desktop.x("xmodmap", "-e", f"keycode {code} = {name}")
