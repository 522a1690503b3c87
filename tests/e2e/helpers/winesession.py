#!/usr/bin/env python3
"""One wine for a run of Windows programs: a private prefix in a folder of its
own, the Japanese locale (code page 932 is then the system's code page), a
persistent wineserver started first (without it, wine's background processes
keep the caller's output pipes open, and CTest's test discovery times out),
the prefix booted, and at the end every process of the prefix ended by its id
and the folder removed.

./dev starts one around the Windows tests; the tests, the start-up benchmark
and the Windows zip's check join it when their environment names one, and
otherwise start their own.

    python3 -m e2e.helpers.winesession start [--display] [--owner PID]
        a new session; prints the shell's exports for it
    python3 -m e2e.helpers.winesession stop
        ends the session the environment names
    python3 -m e2e.helpers.winesession run [--display] -- COMMAND...
        COMMAND inside a session of its own

A session whose owner (the process that started it, or PID) has ended
without ending it, killed before it could, is ended by the next session
that starts.

--display boots the prefix on $DISPLAY, which wine then takes for its
screen; without it the prefix keeps wine's default screen (1024 x 768), the
one the end-to-end tests give their desktops."""
import argparse
import glob
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LOCALE = "ja_JP.UTF-8"

# The session's folder, in the environment of everything that runs in it.
MARK = "KORVEL_WINE_SESSION"

# What every wine process of a session runs with: no prompts to install Mono
# or Gecko into a fresh prefix, no menu entries on the user's desktop for what
# is installed in it, no debug output.
SETTINGS = {"LANG": LOCALE, "LC_ALL": LOCALE, "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}

BOOT_WAIT = 300.0
END_WAIT = 30.0


def processes_with(*entries):
    """Ids of the processes (not this one or its parent) whose environment
    holds every one of entries ("NAME=value"), and their command lines."""
    wanted = {e.encode() for e in entries}
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) in (os.getpid(), os.getppid()):
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = set(f.read().split(b"\0"))
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read()
        except OSError:
            continue
        if wanted <= env:
            found[int(pid)] = (command, env)
    return found


def wait_until(what, done, timeout):
    deadline = time.monotonic() + timeout
    while not done():
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.1)


class WineSession:
    """A private wine prefix and its server. env holds what a process needs
    to run in it; merge it over a desktop's environment to show windows there."""

    def __init__(self, display_env=None, owner=None):
        """Starts a session for owner (a process id; this process by
        default); display_env, an environment with DISPLAY, boots the prefix
        on that display."""
        if not japanese_locale_installed():
            raise RuntimeError(f"the {LOCALE} locale is not installed "
                               f"(localedef -i ja_JP -f UTF-8 {LOCALE}; ./dev does it)")
        end_abandoned_sessions()
        self.top = tempfile.mkdtemp(prefix="korvel-wine-")
        self.owned = True
        self.env = dict(SETTINGS, WINEPREFIX=os.path.join(self.top, "prefix"), **{MARK: self.top})
        os.makedirs(self.env["WINEPREFIX"])
        with open(os.path.join(self.top, "owner"), "w") as f:
            f.write(str(owner or os.getpid()))
        self.server = None
        try:
            self._boot(display_env)
        except BaseException:
            self.close()
            raise

    @classmethod
    def joined(cls, top=None):
        """The session the environment names (./dev started it), or the one
        in the folder top; None without one. Closing it is left to whoever
        started it."""
        top = top or os.environ.get(MARK)
        if not top:
            return None
        session = cls.__new__(cls)
        session.top, session.owned, session.server = top, False, None
        session.env = dict(SETTINGS, WINEPREFIX=os.path.join(top, "prefix"), **{MARK: top})
        return session

    @classmethod
    def join_or_start(cls):
        return cls.joined() or cls()

    def _boot(self, display_env):
        base = dict(display_env if display_env else os.environ, **self.env)
        if not display_env:
            base.pop("DISPLAY", None)
        self.server = subprocess.Popen(["wineserver", "-f", "-p"], env=base,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
        # Output to a file, not a pipe: the services wineboot starts inherit
        # it and outlive it, and a pipe would stay open until they end.
        with tempfile.TemporaryFile() as log:
            done = subprocess.run(["wine", "wineboot", "--init"], env=base, stdout=log, stderr=log,
                                  timeout=BOOT_WAIT)
            if done.returncode != 0:
                log.seek(0)
                raise RuntimeError("wineboot failed: " + log.read().decode("utf-8", "replace"))
        # Booted without a display, the prefix keeps a desktop process with
        # no window driver for a few seconds; a program started meanwhile
        # joins it and cannot make a window ("no driver could be loaded").
        wait_until("wine's start-up desktop to end", lambda: not self.displayless_desktops(),
                   BOOT_WAIT)

    def processes(self):
        """Ids of the processes that run in this session's prefix."""
        return processes_with(f"WINEPREFIX={self.env['WINEPREFIX']}")

    def displayless_desktops(self):
        """Ids of this prefix's desktop processes (explorer.exe) that have no display."""
        return [pid for pid, (command, env) in self.processes().items()
                if b"explorer.exe" in command and not any(e.startswith(b"DISPLAY=") for e in env)]

    def close(self):
        """Ends every process of the prefix by its id (the server last) and
        removes the session's folder. Nothing for a joined session."""
        if not self.owned:
            return
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **self.env),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=END_WAIT)
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in self.processes():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                wait_until("wine's processes to end", lambda: not self.processes(), END_WAIT / 2)
                break
            except TimeoutError:
                continue
        if self.server:
            self.server.wait(timeout=END_WAIT)
        shutil.rmtree(self.top, ignore_errors=True)
        self.owned = False


def end_abandoned_sessions():
    """Ends the sessions whose owner has ended."""
    for mark in glob.glob(os.path.join(tempfile.gettempdir(), "korvel-wine-*", "owner")):
        try:
            with open(mark) as f:
                os.kill(int(f.read()), 0)
            continue
        except ProcessLookupError:
            pass
        except (OSError, ValueError):
            continue
        session = WineSession.joined(os.path.dirname(mark))
        session.owned = True
        session.close()


def japanese_locale_installed():
    out = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout
    return "ja_jp.utf8" in out.lower().split()


def display_env(wanted):
    if not wanted or not os.environ.get("DISPLAY"):
        return None
    return dict(os.environ)


def run(command, display):
    """COMMAND's exit status, run inside a session of its own; the session
    ends with it, also on Ctrl+C or SIGTERM."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    session = child = None
    try:
        session = WineSession(display_env(display))
        child = subprocess.Popen(command, env=dict(os.environ, **session.env))
        return child.wait()
    except KeyboardInterrupt:
        return 130
    finally:
        if child and child.poll() is None:
            child.terminate()
            child.wait()
        if session:
            session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 2)[2])
    commands = parser.add_subparsers(dest="command", required=True)
    start = commands.add_parser("start", help="a new session; prints its shell exports")
    start.add_argument("--display", action="store_true", help="boot the prefix on $DISPLAY")
    start.add_argument("--owner", type=int, help="the process the session is for (./dev's)")
    commands.add_parser("stop", help="end the session the environment names")
    inside = commands.add_parser("run", help="a command inside a session of its own")
    inside.add_argument("--display", action="store_true", help="boot the prefix on $DISPLAY")
    inside.add_argument("argv", nargs=argparse.REMAINDER, metavar="-- COMMAND...")
    args = parser.parse_args()
    if args.command == "start":
        session = WineSession(display_env(args.display), owner=args.owner or os.getppid())
        print(" ".join(f"export {name}={shlex.quote(value)};"
                       for name, value in session.env.items()))
        return 0
    if args.command == "stop":
        session = WineSession.joined()
        if session:
            session.owned = True
            session.close()
        return 0
    argv = args.argv[1:] if args.argv[:1] == ["--"] else args.argv
    if not argv:
        parser.error("run needs a command after --")
    return run(argv, args.display)


if __name__ == "__main__":
    sys.exit(main())
