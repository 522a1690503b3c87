"""The base of the end-to-end tests: the real program, copied into a scratch
folder of its own, on a test desktop of its own; and the command line every
test module takes (--exe, --list, unittest's own arguments)."""
import argparse
import os
import subprocess
import sys
import unittest

from . import desktop as d
from .expected import DESIGNED_TEXT, seven_line_texts


class ProgramTestCase(unittest.TestCase):
    """Each test gets a desktop (make_desktop) and, from program(), the
    program in a fresh folder that goes when the test ends, its log shown
    when the test fails."""

    EXE = None  # the program under test, set by main()

    def make_desktop(self):
        return d.Desktop()

    def setUp(self):
        self.desktop = self.make_desktop()
        self.addCleanup(self.desktop.close)

    def new_program(self, **kwargs):
        """The program as the test starts it; a subclass may start another kind."""
        return d.Program(self.desktop, self.EXE, **kwargs)

    def program(self, **kwargs):
        p = self.new_program(**kwargs)
        self.addCleanup(self.show_log_on_failure, p)
        self.addCleanup(p.remove)
        return p

    def stored_program(self, frame, maximized="False", text=DESIGNED_TEXT):
        """program(), its settings file holding the seven lines of a close with frame."""
        p = self.program()
        p.write_ini(*seven_line_texts(frame, maximized, text))
        return p

    def show_log_on_failure(self, p):
        log = os.path.join(p.folder, "korvel.log")
        result = getattr(getattr(self, "_outcome", None), "result", None)
        failed = result and any(
            test is self for test, _ in [*result.errors[-1:], *result.failures[-1:]])
        if failed and os.path.exists(log) and os.path.getsize(log):
            with open(log, errors="replace") as f:
                sys.stderr.write(f.read())

    def frame(self, window):
        """The window's outer frame: (left, top, width, height)."""
        return self.desktop.frame(window)

    def settled(self, window):
        """The frame once the window manager has done with it."""
        return self.desktop.wait_still(window)

    def moved(self, window, bounds, away_from):
        """Moves and sizes the window to bounds as the user does, and returns
        the frame it settles at once it has left away_from. A move that comes
        before the program's first look at its framed window counts as part of
        the framing, and the window is put back (a user, who drags the frame,
        cannot be that early); on a busy machine the look can come late, so
        the move is made again then."""
        for _ in range(3):
            self.desktop.move_resize(window, *bounds)
            try:
                d.wait_for("the move", lambda: self.frame(window) != away_from, timeout=10)
            except d.Timeout:
                continue
            frame = self.settled(window)
            if frame != away_from:
                return frame
        self.fail(f"the window stays at {away_from}")

    def close_as_and_wait(self, how, p, window):
        """close_as, and the program ends well. On a busy machine the first
        request now and then never reaches the program (no close event in it,
        the window manager alive, the window active); a second one does, as a
        user presses again."""
        self.close_as(how, window)
        try:
            code = p.wait_exit(timeout=10)
        except d.Timeout:
            self.close_as(how, window)
            code = p.wait_exit()
        self.assertEqual(code, 0)

    def close_and_wait(self, p, window):
        """Closes the window as its title bar's button does; the program ends well."""
        self.desktop.close_window(window)
        self.assertEqual(p.wait_exit(), 0)

    def close_as(self, how, window):
        """Closes the window as a user does: "alt+F4", or "close button" in
        the title bar (openbox puts it at the title bar's right end)."""
        if how == "alt+F4":
            self.desktop.activate(window)
            self.desktop.key("alt+F4")
        elif how == "close button":
            left, top, width, _ = self.desktop.frame(window)
            self.desktop.x("xdotool", "mousemove", str(left + width - 10), str(top + 10),
                           "click", "1")
        else:
            raise ValueError(how)

    def focus_field(self, window):
        """Gives the window, and with it the text field, the keyboard."""
        self.desktop.activate(window)

    def type_and_close(self, p, keys_before, text):
        """In the field of p's window: presses keys_before, types text, then
        closes the window."""
        window = p.window()
        self.focus_field(window)
        self.desktop.key(*keys_before)
        if text:
            self.desktop.type(text)
        self.close_and_wait(p, window)


def test_names(*cases):
    """The tests' names as CTest names them: bare for one case class,
    Class.test for several."""
    loader = unittest.defaultTestLoader
    if len(cases) == 1:
        return list(loader.getTestCaseNames(cases[0]))
    return [f"{case.__name__}.{name}" for case in cases for name in loader.getTestCaseNames(case)]


def main(doc, *cases, options=(), listing=None, program=True):
    """The module's command line: --list prints the names CTest registers
    (listing(), or the test names of cases) and ends; otherwise --exe, the
    program under test (unless program is false), and each of options
    (name, help[, type]) are required; files (no type given) are made
    absolute. Returns the parsed arguments and the argv for unittest.main
    with the rest."""
    parser = argparse.ArgumentParser(description=doc,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true",
                        help="the names CTest registers, one per line")
    required = [("exe", "the program under test")] if program else []
    required += options
    for name, help, *kind in required:
        parser.add_argument(f"--{name}", help=help, type=kind[0] if kind else os.path.abspath)
    args, rest = parser.parse_known_args()
    if args.list:
        print("\n".join(listing() if listing else test_names(*cases)))
        sys.exit(0)
    for name, *_ in required:
        if getattr(args, name) is None:
            parser.error(f"--{name} is required")
    ProgramTestCase.EXE = getattr(args, "exe", None)
    return args, [sys.argv[0], *rest]


def first_run(test, desktop, argv, cwd, env, ini, log, timeout=d.WAIT):
    """Starts argv, a program that keeps its settings in ini, on desktop as
    a user would, and closes its window once it is there; nothing is
    written before the close, and the program ends well. Returns what it
    wrote to ini. Its output goes to log."""
    with open(log, "wb") as out:
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=out, stderr=out)
    test.addCleanup(d.end_process, proc)
    window = desktop.wait_window("FrameForm", timeout=timeout)
    test.assertFalse(os.path.exists(ini), "saved before the close")
    desktop.close_window(window)
    test.assertEqual(proc.wait(timeout=timeout), 0)
    with open(ini, "rb") as f:
        return f.read()
