"""Korvel.exe under wine on a private X desktop (desktop.py): a wine prefix in
a Japanese locale with the form's fonts mapped to installed ones, the program
started from a folder of its own, and winprobe.exe to read what Windows
reports about its windows (GetWindowRect, the window placement, a message
box) and to send what the system sends (WM_QUERYENDSESSION).

The prefix is that of the wine session the run's environment names (./dev
starts one around the Windows tests); otherwise a session is started here,
for this desktop, and ended with it (winesession.py). Every process started
is ended by its id."""
import os
import re
import signal
import subprocess
import tempfile

from . import desktop as d
from .winesession import WineSession, processes_with

# A prefix made without a display takes wine's default screen, and keeps it;
# the desktops the tests run on have that size.
SCREEN = (1024, 768)

# "ＭＳ Ｐゴシック" and its relatives to the IPA fonts (fonts-ipafont-gothic),
# whose metrics are close to the Windows ones, so captions measure as designed.
FONT_REPLACEMENTS = {
    "ＭＳ Ｐゴシック": "IPAPGothic",
    "MS PGothic": "IPAPGothic",
    "ＭＳ ゴシック": "IPAGothic",
    "MS Gothic": "IPAGothic",
    "MS UI Gothic": "IPAPGothic",
}


class Wine:
    """A wine prefix ready for Korvel.exe on a desktop, and the runs of
    winprobe in it. session: the wine session to use (its starter ends it);
    by default the run's own, or one started for this desktop."""

    def __init__(self, desktop, probe, session=None):
        self.desktop = desktop
        self.probe_exe = probe
        self.session = session or WineSession.join_or_start()
        self.ends_session = session is None and self.session.owned
        self.env = dict(desktop.env, **self.session.env)
        try:
            self.map_fonts()
            # Wine's desktop for this display, before the program needs it: the
            # first window of a fresh prefix otherwise races wine's own start-up.
            self.probe("monitors")
        except BaseException:
            self.close()
            raise

    def run(self, *args, timeout=60, check=True):
        # Output to files, not pipes: a helper wine starts for the command
        # (its desktop process, services.exe) inherits them and outlives it.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(["wine", *args], env=self.env, stdout=out, stderr=err,
                                  timeout=timeout)
            out.seek(0)
            err.seek(0)
            done.stdout, done.stderr = out.read(), err.read()
        if check and done.returncode != 0:
            raise AssertionError(f"wine {' '.join(args)} failed ({done.returncode}): "
                                 f"{done.stderr.decode('utf-8', 'replace').strip()}")
        return done

    def map_fonts(self):
        lines = ["Windows Registry Editor Version 5.00", "",
                 r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]"]
        lines += [f'"{name}"="{font}"' for name, font in FONT_REPLACEMENTS.items()]
        fd, path = tempfile.mkstemp(suffix=".reg")
        with os.fdopen(fd, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("utf-16"))
        try:
            self.run("regedit", "/S", path)
        finally:
            os.remove(path)

    def probe(self, *args, check=True):
        """winprobe's output lines, or None when it found no such window."""
        done = self.run(self.probe_exe, *args, check=False)
        if done.returncode == 1 and not check:
            return None
        if done.returncode != 0:
            raise AssertionError(f"winprobe {' '.join(args)} failed ({done.returncode}): "
                                 f"{done.stderr.decode('utf-8', 'replace').strip()}")
        return done.stdout.decode("utf-8").splitlines()

    def frame(self, title="FrameForm"):
        """((left, top, width, height), state, normal bounds) as Windows reports them."""
        out = self.probe("frame", title, check=False)
        if not out:
            return None
        v = out[0].split()
        return tuple(map(int, v[0:4])), v[4], tuple(map(int, v[5:9]))

    def wait_frame(self, title="FrameForm"):
        return d.wait_for(f"a window titled {title!r}", lambda: self.frame(title), timeout=60,
                          interval=0.3)

    def wait_still(self, title="FrameForm"):
        """The frame once it has stopped changing: seen twice, a moment apart."""
        seen = [None]
        def probe():
            now = self.frame(title)
            same, seen[0] = now == seen[0], now
            return same and now
        return d.wait_for("the frame to settle", probe, interval=0.3)

    def children(self, title="FrameForm"):
        """(class, tab stop, client width, client height, text) of each visible child window."""
        rows = []
        for line in self.probe("children", title):
            m = re.match(r"(\S+) tabstop=(\d) visible=(\d) size=(\d+)x(\d+) text=(.*)$", line)
            if m.group(3) == "1":
                rows.append((m.group(1), m.group(2) == "1", int(m.group(4)), int(m.group(5)),
                             m.group(6)))
        return rows

    def accessible(self, title="FrameForm"):
        """(class, name, description) of each visible child in Z order, as
        Windows' accessibility layer reports them to a screen reader."""
        return [tuple(line.split("\t")) for line in self.probe("accessible", title)]

    def extent(self, face, height, weight, text):
        cx, cy = self.probe("extent", face, str(height), str(weight), text)[0].split()
        return int(cx), int(cy)

    def box(self, title):
        out = self.probe("box", title, check=False)
        if out is None:
            return None
        return {k: v for k, _, v in (line.partition("=") for line in out)} | {
            "buttons": [line[7:] for line in out if line.startswith("button=")]}

    def processes_on_this_display(self):
        """Ids of the wine processes of this prefix that use this desktop's
        display: the programs started here and the helpers wine started for
        them (its desktop process, explorer.exe)."""
        return list(processes_with(f"WINEPREFIX={self.env['WINEPREFIX']}",
                                   f"DISPLAY={self.desktop.display}"))

    def close(self):
        """Ends what this desktop's programs left running in the prefix, so
        that the next desktop's programs never reach a display that is gone."""
        if self.ends_session:
            self.session.close()
            return
        for pid in self.processes_on_this_display():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        d.wait_for("wine's processes on this display to end",
                   lambda: not self.processes_on_this_display())


class WineProgram(d.Program):
    """Korvel.exe copied into a fresh folder (or a given one) and started there
    under wine."""

    def __init__(self, wine, exe, folder=None):
        super().__init__(wine.desktop, exe, folder, name="Korvel.exe", ini="Korvel.ini")
        self.wine = wine

    def start(self, maximized=False):
        """Starts it as Explorer would, or as `start /max` does."""
        if maximized:
            args = ["wine", "start", "/wait", "/max", "/unix", self.exe]
        else:
            args = ["wine", self.exe]
        with open(os.path.join(self.folder, "korvel.log"), "ab") as log:
            self.proc = subprocess.Popen(args, cwd=self.folder, env=self.wine.env, stdout=log,
                                         stderr=log)
        return self

    def window(self):
        """The X window of the main window, once Windows reports it shown."""
        self.wine.wait_frame()
        return self.desktop.wait_window("FrameForm")

    def windows_path(self, name):
        """Where wine shows a file of the folder: drive Z: is the root."""
        return "Z:" + os.path.join(self.folder, name).replace("/", "\\")
