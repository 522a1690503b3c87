#!/usr/bin/env python3
"""End-to-end tests of the korvel executable: a real X server, a real window
manager, real keystrokes, and the settings file on disk.

    test_window.py --exe build/korvel [unittest arguments]
    test_window.py --list            the test names, one per line
"""
import os
import shutil
import signal
import sys
import tempfile
import unittest

import desktop as d

EXE = None

HEADER = "Korvel.exe 環境設定ファイル --- このファイルは、編集しないで下さい。"
ENTRY = "適当な文字"
DESIGNED_TEXT = "坊主が屏風に上手に画を描いた。"
DESIGNED = (193, 126, 465, 350)


def seven_lines(frame, maximized="False", text=DESIGNED_TEXT):
    left, top, width, height = frame
    lines = [HEADER, f"Left={left}", f"Top={top}", f"Width={width}", f"Height={height}",
             f"Maximized={maximized}", f"{ENTRY}={text}"]
    return b"".join(line.encode("cp932") + b"\r\n" for line in lines)


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.desktop = d.Desktop()
        self.addCleanup(self.desktop.close)

    def program(self, **kwargs):
        p = d.Program(self.desktop, EXE, **kwargs)
        self.addCleanup(self.show_log_on_failure, p)
        self.addCleanup(p.remove)
        return p

    def show_log_on_failure(self, p):
        log = os.path.join(p.folder, "korvel.log")
        outcome = getattr(self, "_outcome", None)
        result = getattr(outcome, "result", None)
        failed = result and any(
            test is self for test, _ in [*result.errors[-1:], *result.failures[-1:]])
        if os.path.exists(log) and os.path.getsize(log) and failed:
            sys.stderr.write(open(log, errors="replace").read())

    def close_and_wait(self, p, window):
        self.desktop.close_window(window)
        self.assertEqual(p.wait_exit(), 0)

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
        self.assertIn("Icon (", self.desktop.x("xprop", "-id", str(w), "_NET_WM_ICON"))
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED))

    def test_moved_and_sized_window_is_stored_and_restored_exactly(self):
        p = self.program().start()
        w = p.window()
        self.desktop.move_resize(w, 301, 222, 555, 444)
        moved = self.desktop.wait_still(w)
        self.assertNotEqual(moved, DESIGNED)
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(moved))

        p.start()
        w = p.window()
        self.assertEqual(self.desktop.frame(w), moved)
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(moved))

    def test_ten_untouched_runs_leave_the_file_byte_identical(self):
        p = self.program()
        p.write_ini(HEADER, "Left=77", "Top=66", "Width=401", "Height=302", "Maximized=False",
                    f"{ENTRY}=x")
        before = p.read_ini()
        for run in range(10):
            p.start()
            w = p.window()
            self.assertEqual(self.desktop.frame(w), (77, 66, 401, 302), f"run {run}")
            self.close_and_wait(p, w)
            self.assertEqual(p.read_ini(), before, f"run {run}")

    # ---- maximized ------------------------------------------------------

    def test_maximized_opens_maximized_and_restores_to_the_stored_bounds(self):
        stored = (120, 90, 520, 410)
        p = self.program()
        p.write_ini(*seven_lines(stored, "True").decode("cp932").split("\r\n")[:-1])
        p.start()
        w = p.window()
        d.wait_for("maximized", lambda: "MAXIMIZED_HORZ" in self.desktop.states(w))
        self.assertIn("MAXIMIZED_VERT", self.desktop.states(w))

        self.desktop.x("wmctrl", "-i", "-r", str(w), "-b", "remove,maximized_vert,maximized_horz")
        self.desktop.wait_frame(w, stored)

        # Maximized again and closed: the normal bounds stay those stored.
        self.desktop.move_resize(w, 10, 10, 300, 300)
        self.desktop.wait_still(w)
        self.desktop.x("wmctrl", "-i", "-r", str(w), "-b", "add,maximized_vert,maximized_horz")
        d.wait_for("maximized", lambda: "MAXIMIZED_HORZ" in self.desktop.states(w))
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(stored, "True"))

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

    def test_left_abc_puts_the_left_edge_at_minus_one(self):
        p = self.program()
        p.write_ini(HEADER, "Left=abc", "Top=100", "Width=400", "Height=300", "Maximized=False",
                    f"{ENTRY}=t")
        p.start()
        w = p.window()
        self.assertEqual(self.desktop.frame(w), (-1, 100, 400, 300))
        self.close_and_wait(p, w)
        self.assertEqual(p.entries()["Left"], "-1")

    def test_read_only_folder_and_file_refuse_the_close_and_the_window_stays(self):
        # As root every folder is writable; the program then runs as nobody.
        p = self.program(as_nobody=os.geteuid() == 0)
        p.write_ini(*seven_lines((50, 60, 400, 300)).decode("cp932").split("\r\n")[:-1])
        before = p.read_ini()
        os.chmod(p.ini, 0o444)
        os.chmod(p.folder, 0o555)
        p.start()
        w = p.window()
        self.desktop.move_resize(w, 200, 210, 420, 320)
        moved = self.desktop.wait_still(w)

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
                self.desktop.move_resize(w, 40 + len(how), 50, 480, 360)
                moved = self.desktop.wait_still(w)
                if how == "alt+F4":
                    self.desktop.activate(w)
                    self.desktop.key("alt+F4")
                else:
                    # openbox puts the close button at the title bar's right end.
                    left, top, width, _ = moved
                    self.desktop.x("xdotool", "mousemove", str(left + width - 10), str(top + 10),
                                   "click", "1")
                self.assertEqual(p.wait_exit(), 0)
                self.assertEqual(p.read_ini(), seven_lines(moved))

    def test_session_end_signals_save_and_end(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(sig.name):
                p = self.program().start()
                w = p.window()
                self.desktop.move_resize(w, 33, 44, 500, 380)
                moved = self.desktop.wait_still(w)
                os.kill(p.proc.pid, sig)
                self.assertEqual(p.wait_exit(), 0)
                self.assertEqual(p.read_ini(), seven_lines(moved))

    def test_two_windows_of_one_folder_ended_together_both_save_without_an_error(self):
        # Started twice from one folder (two clicks on the icon), then the
        # session ends: both save the same file at once, and the later save
        # waits for the earlier one instead of refusing. Other tools' entries
        # beside the seven lines make each save long enough for the two to meet.
        others = [f"Other{i}={'x' * 40}" for i in range(30000)]
        tail = "".join(line + "\r\n" for line in others).encode("cp932")
        for round in range(3):
            with self.subTest(round=round):
                first = self.program()
                first.write_ini(*seven_lines(DESIGNED).decode("cp932").split("\r\n")[:-1], *others)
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
        w = p.window()
        self.desktop.activate(w)
        self.desktop.key("ctrl+a")
        self.desktop.type("日本語のテキスト")
        self.desktop.close_window(w)
        self.assertEqual(p.wait_exit(), 0)
        self.assertIn(f"{ENTRY}=日本語のテキスト\r\n".encode("cp932"), p.read_ini())

    def test_characters_code_page_932_cannot_hold_are_refused_at_input(self):
        self.desktop.bind_keys_for("é한")
        p = self.program()
        p.write_ini(*seven_lines(DESIGNED, text="ab").decode("cp932").split("\r\n")[:-1])
        p.start()
        w = p.window()
        self.desktop.activate(w)
        self.desktop.key("End")
        self.desktop.type("é한c")
        self.desktop.close_window(w)
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.entries()[ENTRY], "abc")


def main():
    global EXE
    args = sys.argv[1:]
    if args[:1] == ["--list"]:
        for name in unittest.defaultTestLoader.getTestCaseNames(WindowTest):
            print(name)
        return 0
    if len(args) < 2 or args[0] != "--exe":
        print(__doc__, file=sys.stderr)
        return 2
    EXE = os.path.abspath(args[1])
    unittest.main(argv=[sys.argv[0], *args[2:]], verbosity=2)


if __name__ == "__main__":
    sys.exit(main())
