"""End-to-end tests of Korvel.exe under wine: a real X server and window
manager, real keystrokes, Windows' own view of the window through winprobe,
and the settings file on disk.

    python3 -m e2e.test_windows --exe Korvel.exe --probe winprobe.exe [unittest arguments]
    python3 -m e2e.test_windows --list            the test names, one per line
"""
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers import wine as w
from e2e.helpers.expected import (DESIGNED, DESIGNED_TEXT, ENTRY, EXE_CAPTION, FIELD_CAPTION, FONT,
                                  HEADER, INI_CAPTION, NOTE, refusal_note, seven_lines)
from e2e.window_cases import UnmovedFrameCases, WindowCases, with_long_file

PROBE = None


def without_window_manager(test):
    """The case runs on a desktop with no window manager."""
    test.window_manager = None
    return test


class WindowsTest(WindowCases, UnmovedFrameCases, case.ProgramTestCase):
    """Besides the cases of WindowCases; frames as Windows reports them."""

    def make_desktop(self):
        # The screen size a prefix made without a display believes in: wine
        # keeps the size it found when the prefix was made.
        test = getattr(self, self._testMethodName)
        return d.Desktop(getattr(test, "window_manager", "openbox"), width=w.SCREEN[0],
                         height=w.SCREEN[1])

    def setUp(self):
        super().setUp()
        self.wine = w.Wine(self.desktop, PROBE)
        self.addCleanup(self.wine.close)  # before the desktop goes

    def new_program(self, **kwargs):
        return w.WineProgram(self.wine, self.EXE, **kwargs)

    def frame(self, window):
        return self.wine.frame()[0]

    def settled(self, window):
        return self.wine.wait_still()[0]

    def error_box(self):
        """The error box's text, buttons and icon, once it is there; then dismissed."""
        box = d.wait_for("the error box", lambda: self.wine.box("Korvel"), timeout=60)
        x = self.desktop.wait_window("Korvel")
        box["red pixels"] = self.red_pixels(self.desktop.wait_still(x))
        self.desktop.activate(x)
        self.desktop.key("Return")
        d.wait_for("the error box to go", lambda: self.wine.box("Korvel") is None)
        return box

    def red_pixels(self, frame):
        """How many pixels of the frame are a strong red: the stop icon's
        colour; the other message box icons are yellow or blue, the box grey."""
        png = tempfile.mktemp(suffix=".png")
        try:
            self.desktop.screenshot(png, crop=frame)
            pixels = subprocess.run(["convert", png, "txt:-"], capture_output=True, text=True,
                                    timeout=60, check=True).stdout
        finally:
            if os.path.exists(png):
                os.remove(png)
        red = 0
        for m in re.finditer(r"srgba?\((\d+),(\d+),(\d+)", pixels):
            r, g, b = map(int, m.groups())
            red += r > 180 and g < 100 and b < 100
        return red

    def assert_stop_box(self, box, text):
        self.assertEqual(box["text"], text)
        self.assertEqual(box["buttons"], ["OK"])
        self.assertGreater(box["red pixels"], 100, "no stop icon")

    # ---- first run, restore, no drift ----------------------------------

    def test_first_run_shows_the_paths_and_writes_the_seven_lines_at_close(self):
        p = self.program().start()
        x = p.window()
        frame, state, normal = self.wine.frame()
        self.assertEqual((frame, state, normal), (DESIGNED, "normal", DESIGNED))
        self.assertFalse(os.path.exists(p.ini), "saved before the close")

        children = self.wine.children()
        texts = {text: (cls, tab, width, height) for cls, tab, width, height, text in children}
        self.assertEqual(texts[p.windows_path("Korvel.exe")][0], "KorvelPanel")
        self.assertEqual(texts[p.windows_path("Korvel.ini")][0], "KorvelPanel")
        # Only the field takes the keyboard focus with Tab.
        self.assertEqual([(c[0], c[4]) for c in children if c[1]], [("Edit", DESIGNED_TEXT)])
        # Every label is at least as large as its text in its font.
        for text, (size, weight) in {
                EXE_CAPTION: (16, 700), INI_CAPTION: (16, 700), FIELD_CAPTION: (16, 700),
                NOTE[0]: (12, 400), NOTE[1]: (12, 400)}.items():
            need = self.wine.extent(FONT, size, weight, text)
            _, _, width, height = texts[text]
            self.assertTrue(width >= need[0] and height >= need[1],
                            f"{text}: {width}x{height}, needs {need[0]}x{need[1]}")

        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED))

    def test_screen_readers_meet_each_caption_right_before_what_it_names(self):
        p = self.program().start()
        x = p.window()
        seen = [(cls, name) for cls, name, _ in self.wine.accessible()]
        # Windows names a text field by the static text before it; a panel is
        # named by the same caption through an annotation, which wine does
        # not report, so only its place is checked here.
        self.assertEqual([(cls, name if cls != "KorvelPanel" else None) for cls, name in seen], [
            ("Static", EXE_CAPTION), ("KorvelPanel", None),
            ("Static", INI_CAPTION), ("KorvelPanel", None),
            ("Static", FIELD_CAPTION), ("Edit", FIELD_CAPTION),
            ("Static", NOTE[0]), ("Static", NOTE[1])])
        self.close_and_wait(p, x)

    # ---- maximized ------------------------------------------------------

    def test_maximized_opens_maximized_and_restores_to_the_stored_bounds(self):
        stored = (120, 90, 520, 410)
        p = self.stored_program(stored, "True")
        p.start()
        x = p.window()
        # (What GetWindowPlacement reports as the normal bounds of a maximized
        # window is wine's own guess; the restore shows what they are.)
        self.assertEqual(self.wine.frame()[1], "zoomed")
        # Restored once the window manager has done with the maximize: a
        # request that overtakes it on a busy machine is undone by it.
        self.desktop.wait_still(x)
        self.wine.wait_still()
        self.desktop.x("wmctrl", "-i", "-r", str(x), "-b", "remove,maximized_vert,maximized_horz")
        d.wait_for("the stored bounds", lambda: self.wine.frame()[:2] == (stored, "normal"))

        # Moved, maximized again and closed: the normal bounds stay those stored.
        self.desktop.move_resize(x, 10, 10, 300, 300)
        d.wait_for("the move", lambda: self.wine.frame()[0] != stored)
        self.desktop.x("wmctrl", "-i", "-r", str(x), "-b", "add,maximized_vert,maximized_horz")
        d.wait_for("maximized", lambda: self.wine.frame()[1] == "zoomed")
        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(stored, "True"))

    @without_window_manager
    def test_stored_maximized_and_closed_before_it_is_placed_stays_maximized(self):
        # Shown normal at the stored bounds, to be maximized once a window
        # manager has placed it (none will), at the latest after a wait; the
        # close comes the moment the window is shown, well before that.
        stored = (120, 90, 520, 410)
        p = self.stored_program(stored, "True")
        closer = subprocess.Popen(["wine", PROBE, "closeonceshown", "FrameForm"],
                                  env=self.wine.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        self.addCleanup(d.end_process, closer)
        p.start()
        self.assertEqual(closer.wait(timeout=90), 0, "no window was shown to close")
        self.assertEqual(p.wait_exit(), 0)
        self.assertEqual(p.read_ini(), seven_lines(stored, "True"))

    def test_started_maximized_without_a_file_records_maximized_with_the_designed_bounds(self):
        p = self.program().start(maximized=True)
        x = p.window()
        d.wait_for("maximized", lambda: self.wine.frame()[1] == "zoomed")
        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED, "True"))

        # The next start restores the designed bounds when the user restores it.
        p.start()
        x = p.window()
        d.wait_for("maximized", lambda: self.wine.frame()[1] == "zoomed")
        self.desktop.x("wmctrl", "-i", "-r", str(x), "-b", "remove,maximized_vert,maximized_horz")
        d.wait_for("the designed bounds", lambda: self.wine.frame()[:2] == (DESIGNED, "normal"))
        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED))

    def test_a_stored_state_wins_over_the_start_request(self):
        stored = (60, 70, 480, 360)
        p = self.stored_program(stored)
        p.start(maximized=True)
        x = p.window()
        self.assertEqual(self.wine.wait_still()[:2], (stored, "normal"))
        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(stored))

    def test_a_frame_off_the_screen_is_brought_back_whole_and_then_stored(self):
        # The screen is 1024 x 768. Where exactly the frame lands at the edge
        # is the window manager's last word (openbox keeps its own decorations
        # on the screen too); it is on the screen, whole, and what is stored.
        for stored in ((3000, 2000, 400, 300), (-5000, 100, 400, 300), (100, -900, 400, 300)):
            with self.subTest(stored=stored):
                p = self.stored_program(stored)
                p.start()
                x = p.window()
                left, top, width, height = shown = self.wine.wait_still()[0]
                self.assertEqual((width, height), (400, 300))
                self.assertTrue(0 <= left <= 1024 - width and 0 <= top <= 768 - height, shown)
                self.close_and_wait(p, x)
                self.assertEqual(p.read_ini(), seven_lines(shown))
                p.remove()

    # ---- errors ---------------------------------------------------------

    def test_file_without_left_shows_the_error_titled_korvel_and_keeps_the_designed_bounds(self):
        p = self.program()
        p.write_ini(HEADER, "Top=5", "Width=600", "Height=500", "Maximized=False", f"{ENTRY}=t")
        p.start()
        self.assert_stop_box(self.error_box(), "Name 'Left' is not found in parameters.")
        x = p.window()
        self.assertEqual(self.wine.frame()[0], DESIGNED)
        self.assertTrue(p.running())
        self.close_and_wait(p, x)
        self.assertEqual(p.entries()["Left"], "193")

    def test_a_read_only_file_refuses_the_close_and_the_log_off_and_the_window_stays(self):
        p = self.stored_program((50, 60, 400, 300))
        before = p.read_ini()
        os.chmod(p.ini, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)  # Windows' read-only attribute
        p.start()
        x = p.window()
        moved = self.moved(x, (200, 210, 420, 320), away_from=(50, 60, 400, 300))

        self.desktop.close_window(x)
        box = self.error_box()
        self.assert_stop_box(box, box["text"])
        self.assertTrue(box["text"].endswith("."), box["text"])
        self.assertTrue(p.running())
        self.assertEqual(p.read_ini(), before)

        # The system's question before a log-off gets "no" while the save fails.
        query = subprocess.Popen(["wine", PROBE, "queryend", "FrameForm"], env=self.wine.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(d.end_process, query)
        self.error_box()
        self.assertEqual(query.communicate(timeout=60)[0].split(), [b"0"])
        self.assertTrue(p.running())

        # Once the file is writable again the next close goes ahead.
        os.chmod(p.ini, 0o644)
        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(moved))

    # ---- the ways a window is closed -------------------------------------

    def test_every_way_of_closing_runs_the_close_handling(self):
        for how in ("alt+F4", "close button", "system menu", "log-off"):
            with self.subTest(how):
                p = self.program().start()
                x = p.window()
                moved = self.moved(x, (40 + len(how), 50, 480, 360), away_from=DESIGNED)
                if how in ("alt+F4", "close button"):
                    self.close_as(how, x)
                elif how == "system menu":
                    self.wine.probe("sysclose", "FrameForm")
                else:
                    # Saved at the question; the program ends with the session.
                    self.assertEqual(self.wine.probe("queryend", "FrameForm"), ["1"])
                    self.assertEqual(p.read_ini(), seven_lines(moved))
                    self.assertTrue(p.running())
                    self.wine.probe("endsession", "FrameForm")
                self.assertEqual(p.wait_exit(), 0)
                self.assertEqual(p.read_ini(), seven_lines(moved))

    def test_two_windows_of_one_folder_closed_together_both_save_without_an_error(self):
        # Started twice from one folder, then both closed at once: both save
        # the same file at the same moment, and the later save waits for the
        # earlier one instead of refusing. Other tools' entries beside the
        # seven lines make each save long enough for the two to meet.
        for round in range(2):
            with self.subTest(round=round):
                first, tail = with_long_file(self)
                first.start()
                x = first.window()
                moved = self.moved(x, (301, 222, 555, 444), away_from=DESIGNED)
                # The second opens where the file says, as the first has not saved yet.
                second = self.program(folder=first.folder).start()
                d.wait_for("the second window",
                           lambda: len(self.desktop.windows_named("FrameForm")) == 2)
                self.assertEqual(self.wine.probe("closeall", "FrameForm"), ["2"])
                d.wait_for("both to end, or an error box", lambda: self.wine.box(
                    "Korvel") or not (first.running() or second.running()), timeout=60)
                self.assertIsNone(self.wine.box("Korvel"), "an error box")
                self.assertEqual((first.wait_exit(), second.wait_exit()), (0, 0))
                self.assertIn(first.read_ini(), [seven_lines(moved) + tail,
                                                 seven_lines(DESIGNED) + tail])
                self.assertEqual(sorted(os.listdir(first.folder)),
                                 ["Korvel.exe", "Korvel.ini", "korvel.log"])
                first.remove()

    # ---- folders --------------------------------------------------------

    def test_a_japanese_folder_name_shows_in_the_panels_and_holds_the_file(self):
        base = tempfile.mkdtemp(prefix="korvel-e2e-")
        self.addCleanup(shutil.rmtree, base, True)
        p = self.program(folder=os.path.join(base, "設定テスト"))
        p.start()
        x = p.window()
        texts = [c[4] for c in self.wine.children() if c[0] == "KorvelPanel"]
        self.assertEqual(texts, [p.windows_path("Korvel.exe"), p.windows_path("Korvel.ini")])
        self.close_and_wait(p, x)
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED))

    # ---- text -----------------------------------------------------------

    def focus_field(self, x):
        self.desktop.activate(x)
        d.wait_for("the field to have the focus",
                   lambda: self.wine.probe("focus", "FrameForm", check=False) == ["Edit"])

    def test_ascii_and_japanese_typed_into_the_field_are_saved_as_code_page_932(self):
        # Each character on a key of its own before the program starts (xdotool's
        # keys bound while typing race with wine's reading of the keyboard map);
        # wine gives a character to only a few such keys, so few characters.
        self.desktop.bind_keys_for("日本語の文字")
        for text in ("Hello, world 123", "日本語の文字"):
            with self.subTest(text):
                p = self.program().start()
                self.type_and_close(p, ["ctrl+a", "BackSpace"], text)
                self.assertIn(f"{ENTRY}={text}\r\n".encode("cp932"), p.read_ini())

    def test_the_field_refuses_what_code_page_932_cannot_hold_and_takes_look_alikes(self):
        # é and 한 refused, leaving the text as it was; WAVE DASH taken as the
        # code page's FULLWIDTH TILDE.
        self.desktop.bind_keys_for("é한〜")
        p = self.stored_program(DESIGNED, text="ab")
        p.start()
        x = p.window()
        self.focus_field(x)
        self.desktop.key("End")
        # A note below the field says why, until the next key.
        notes = lambda: [c[4] for c in self.wine.children() if c[0] == "Static" and "設定" in c[4]]
        self.desktop.type("é")
        d.wait_for("the note", lambda: notes() == [refusal_note("é")])
        self.desktop.type("한")
        d.wait_for("the note", lambda: notes() == [refusal_note("한")])
        self.desktop.type("c〜")
        d.wait_for("the note to go", lambda: notes() == [])
        self.close_and_wait(p, x)
        self.assertEqual(p.entries()[ENTRY], "abc～")

    def test_an_emptied_field_removes_the_entry_and_opens_empty(self):
        p = self.program().start()
        self.type_and_close(p, ["ctrl+a", "BackSpace"], "")
        self.assertNotIn(ENTRY.encode("cp932"), p.read_ini())
        self.assertEqual(p.read_ini(), seven_lines(DESIGNED)[:-len(
            f"{ENTRY}={DESIGNED_TEXT}\r\n".encode("cp932"))])

        p.start()
        x = p.window()
        edit = [c[4] for c in self.wine.children() if c[0] == "Edit"]
        self.assertEqual(edit, [""])
        self.assertIsNone(self.wine.box("Korvel"))
        self.close_and_wait(p, x)
        self.assertNotIn(ENTRY.encode("cp932"), p.read_ini())


if __name__ == "__main__":
    args, argv = case.main(__doc__, WindowsTest, options=[("probe", "winprobe.exe")])
    PROBE = args.probe
    unittest.main(argv=argv, verbosity=2)
