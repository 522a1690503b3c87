"""End-to-end tests of the korvel executable: a real X server, a real window
manager, real keystrokes, and the settings file on disk.

    python3 -m e2e.test_window --exe build/korvel [unittest arguments]
    python3 -m e2e.test_window --list            the test names, one per line
"""
import errno
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers.expected import (DESIGNED, DESIGNED_TEXT, ENTRY, HEADER, seven_line_texts,
                                  seven_lines)
from e2e.test_desktops import handles
from e2e.window_cases import (UnmovedFrameCases, WindowCases, check_maximized_round_trip,
                               with_long_file)

from pngread import read_png

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def icon_differences(cardinals, png_path):
    """Where a _NET_WM_ICON (width, height, then ARGB pixels, non-premultiplied)
    differs from the PNG: a list of (x, y, shown RGBA, drawn RGBA). The alpha
    must match exactly; the colour within 2 where the pixel is at least half
    opaque (fainter ones keep little colour once premultiplied)."""
    with open(png_path, "rb") as f:
        width, height, rows = read_png(f.read())
    if cardinals[:2] != [width, height] or len(cardinals) < 2 + width * height:
        return [("size", cardinals[:2], (width, height))]
    found = []
    for y in range(height):
        for x in range(width):
            v = cardinals[2 + y * width + x]
            shown = ((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24)
            drawn = rows[y][x]
            if shown[3] != drawn[3] or (drawn[3] >= 128 and any(
                    abs(a - b) > 2 for a, b in zip(shown[:3], drawn[:3]))):
                found.append((x, y, shown, drawn))
    return found


class WindowTest(WindowCases, UnmovedFrameCases, case.ProgramTestCase):
    """Besides the cases of WindowCases."""

    def dismiss_error_box(self):
        box = self.desktop.wait_window("korvel")
        self.desktop.activate(box)
        self.desktop.key("Return")
        d.wait_for("the error box to go", lambda: not self.desktop.windows_named("korvel"))

    # ---- first run, restore, no drift ----------------------------------

    def test_first_run_writes_the_seven_lines_at_close(self):
        p = self.program().start()
        w = p.window()
        # Where it was designed from its first appearance on.
        self.assertEqual(self.desktop.frame(w), DESIGNED)
        self.assertFalse(os.path.exists(p.ini), "saved before the close")
        # The program's own icon, pixel for pixel: a window manager may put a
        # default one of its own (openbox's is 48 by 48) on a window without.
        shown = self.desktop.x("xprop", "-id", str(w), "-f", "_NET_WM_ICON", "32c", " = $0+",
                               "_NET_WM_ICON")
        cardinals = [int(n) for n in shown.split("=", 1)[1].replace(",", " ").split()]
        differences = icon_differences(cardinals, os.path.join(SOURCE, "app", "MAINICON.png"))
        self.assertEqual(differences[:5], [], f"{len(differences)} pixels differ")
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED))

    # ---- maximized ------------------------------------------------------

    def test_maximized_opens_maximized_and_restores_to_the_stored_bounds(self):
        check_maximized_round_trip(self, (120, 90, 520, 410), (10, 10, 300, 300), DESIGNED_TEXT)

    # ---- errors ---------------------------------------------------------

    def test_file_without_left_shows_the_error_and_keeps_the_designed_bounds(self):
        p = self.program()
        p.write_ini(HEADER, "Top=5", "Width=600", "Height=500", "Maximized=False", f"{ENTRY}=t")
        p.start()
        self.dismiss_error_box()
        w = p.window()
        self.assertEqual(self.desktop.frame(w), DESIGNED)
        self.assertTrue(p.running())
        self.close_and_wait(p, w)
        self.assertEqual(p.entries()["Left"], "193")

    def test_read_only_folder_and_file_refuse_the_close_and_the_window_stays(self):
        # As root every folder is writable; the program then runs as nobody.
        p = self.program(as_nobody=os.geteuid() == 0)
        p.write_ini(*seven_line_texts((50, 60, 400, 300)))
        before = p.read_ini()
        os.chmod(p.ini, 0o444)
        os.chmod(p.folder, 0o555)
        p.start()
        w = p.window()
        moved = self.moved(w, (200, 210, 420, 320), away_from=(50, 60, 400, 300))

        self.desktop.close_window(w)
        self.dismiss_error_box()
        self.assertTrue(p.running())
        self.assertEqual(self.desktop.windows_named("FrameForm"), [w])
        self.assertEqual(p.read_ini(), before)

        # Once the file is writable the next close goes ahead, written in
        # place: the folder still takes no new file.
        os.chmod(p.ini, 0o644)
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(moved))
        self.assertEqual(sorted(os.listdir(p.folder)), ["korvel", "korvel.ini", "korvel.log"])

    def test_a_failing_disk_at_the_close_shows_the_error_and_keeps_the_file(self):
        # The program runs under libfiu's wrappers of the C library (fiu-run -x); once its
        # window is up, the next sync or rename fails once, as a full, failing, over-quota or
        # read-only disk makes it fail. Each close then shows the error and keeps the window and
        # the former file, with nothing beside it; the close after them saves, from a new
        # temporary file: the sync that failed was not tried again.
        if not (shutil.which("fiu-run") and shutil.which("fiu-ctrl")):
            self.skipTest("libfiu's fiu-run and fiu-ctrl (fiu-utils) are not installed")
        control = tempfile.mkdtemp(prefix="korvel-fiu-")
        self.addCleanup(shutil.rmtree, control, True)
        base = os.path.join(control, "fiu")
        p = self.program()
        p.write_ini(*seven_line_texts((50, 60, 400, 300)))
        before = p.read_ini()
        p.start(wrapper=("fiu-run", "-x", "-f", base))
        w = p.window()
        moved = self.moved(w, (210, 220, 430, 330), away_from=(50, 60, 400, 300))
        for point, error in (("posix/io/sync/fsync", errno.ENOSPC),
                             ("posix/io/sync/fsync", errno.EIO),
                             ("posix/io/dir/rename", errno.EDQUOT),
                             ("posix/io/dir/rename", errno.EROFS)):
            with self.subTest(point=point, error=errno.errorcode[error]):
                subprocess.run(["fiu-ctrl", "-f", base, "-c",
                                f"enable name={point},failinfo={error},onetime=1",
                                str(p.proc.pid)], check=True, timeout=30)
                self.desktop.close_window(w)
                self.dismiss_error_box()
                self.assertTrue(p.running())
                self.assertEqual(p.read_ini(), before)
                self.assertEqual(sorted(os.listdir(p.folder)),
                                 ["korvel", "korvel.ini", "korvel.log"])
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(moved))
        self.assertEqual(sorted(os.listdir(p.folder)), ["korvel", "korvel.ini", "korvel.log"])

    def test_folder_code_page_932_cannot_name_shows_one_error_then_a_window_that_closes(self):
        parent = tempfile.mkdtemp(prefix="korvel-e2e-")
        self.addCleanup(shutil.rmtree, parent, True)
        folder = os.path.join(parent, "josé")
        os.mkdir(folder)
        self.desktop.bind_keys_for("abc")
        p = self.program(folder=folder).start()
        self.dismiss_error_box()
        w = p.window()
        self.assertEqual(self.desktop.windows_named("korvel"), [], "a second error box")
        self.desktop.activate(w)
        self.desktop.type("abc")
        self.assertTrue(p.running())
        # Nothing is saved: the settings file's place cannot be named here.
        self.close_and_wait(p, w)
        self.assertEqual(sorted(os.listdir(folder)), ["korvel", "korvel.log"])

    # ---- the ways a window is closed -------------------------------------

    def test_alt_f4_and_the_title_bar_button_run_the_close_handling(self):
        for how in ("alt+F4", "close button"):
            with self.subTest(how):
                p = self.program().start()
                w = p.window()
                moved = self.moved(w, (40 + len(how), 50, 480, 360), away_from=DESIGNED)
                self.close_as_and_wait(how, p, w)
                self.assertEqual(p.read_ini(), seven_lines(moved))

    def test_session_end_signals_save_and_end(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(sig.name):
                p = self.program().start()
                w = p.window()
                moved = self.moved(w, (33, 44, 500, 380), away_from=DESIGNED)
                os.kill(p.proc.pid, sig)
                self.assertEqual(p.wait_exit(), 0)
                self.assertEqual(p.read_ini(), seven_lines(moved))

    def test_stored_maximized_and_ended_before_it_is_placed_stays_maximized(self):
        # Shown normal at the stored bounds, to be maximized once the window
        # manager has placed it. The session's end is sent as soon as the
        # program takes it, and the close runs as the event loop starts,
        # before the window manager has placed the window.
        stored = (120, 90, 520, 410)
        p = self.stored_program(stored, "True")
        p.start()
        d.wait_for("the program to take the session's end",
                   lambda: handles(p.proc.pid, signal.SIGTERM), interval=0.002)
        os.kill(p.proc.pid, signal.SIGTERM)
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.read_ini(), seven_lines(stored, "True"))

    def test_two_windows_of_one_folder_ended_together_both_save_without_an_error(self):
        # Started twice from one folder (two clicks on the icon), then the
        # session ends: both save the same file at once, and the later save
        # waits for the earlier one instead of refusing. Other tools' entries
        # beside the seven lines make each save long enough for the two to meet.
        for round in range(3):
            with self.subTest(round=round):
                first, tail = with_long_file(self)
                first.start()
                a = first.window()
                second = self.program(folder=first.folder).start()
                b = d.wait_for("the second window", lambda: [
                    w for w in self.desktop.windows_named("FrameForm") if w != a])[0]
                self.desktop.move_resize(a, 31, 41, 451, 341)
                self.desktop.move_resize(b, 301, 221, 461, 351)
                frames = [self.desktop.wait_still(a), self.desktop.wait_still(b)]
                self.assertNotEqual(frames[0], frames[1])
                os.kill(first.proc.pid, signal.SIGTERM)
                os.kill(second.proc.pid, signal.SIGTERM)
                d.wait_for("both to end, or an error box", lambda: self.desktop.windows_named(
                    "korvel") or not (first.running() or second.running()))
                self.assertEqual(self.desktop.windows_named("korvel"), [], "an error box")
                self.assertEqual((first.wait_exit(), second.wait_exit()), (0, 0))
                self.assertIn(first.read_ini(), [seven_lines(f) + tail for f in frames])
                self.assertEqual(sorted(os.listdir(first.folder)),
                                 ["korvel", "korvel.ini", "korvel.log"])
                first.remove()

    # ---- text -----------------------------------------------------------

    def test_japanese_typed_into_the_field_is_saved_as_code_page_932(self):
        self.desktop.bind_keys_for("日本語のテキスト")
        p = self.program().start()
        self.type_and_close(p, ["ctrl+a"], "日本語のテキスト")
        self.assertIn(f"{ENTRY}=日本語のテキスト\r\n".encode("cp932"), p.read_ini())

    def test_characters_code_page_932_cannot_hold_are_refused_at_input(self):
        self.desktop.bind_keys_for("é한")
        p = self.stored_program(DESIGNED, text="ab")
        p.start()
        self.type_and_close(p, ["End"], "é한c")
        self.assertEqual(p.entries()[ENTRY], "abc")


if __name__ == "__main__":
    _, argv = case.main(__doc__, WindowTest)
    unittest.main(argv=argv, verbosity=2)
