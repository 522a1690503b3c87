"""End-to-end tests of Japanese input as Japanese users type it: IBus with
Mozc and fcitx5 with Mozc, typing romaji into the real program under Xvfb and
openbox, then reading the settings file.

    python3 -m e2e.test_input_method --exe build/korvel [unittest arguments]
    python3 -m e2e.test_input_method --list            the test names, one per line
"""
import os
import signal
import subprocess
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers import inputmethod as im
from e2e.helpers.expected import ENTRY

ENTRY_NAME = ENTRY.encode("cp932")
# The field's place in the window's client area, as designed, and the room
# below it, before the next label, where the field says why it refused.
FIELD = (16, 224, 425, 23)
NOTE_ROOM = (16, 248, 425, 23)


class InputMethodCases:
    """The cases, run under each input method (KIND)."""

    KIND = None

    def setUp(self):
        super().setUp()
        user = d.NOBODY if os.geteuid() == 0 else None  # Mozc refuses to run as root
        self.im = im.InputMethod(self.desktop, self.KIND, user=user)
        self.addCleanup(self.im.close)
        self.desktop.env.update(self.im.program_env())

    def start(self, text):
        """The program with text in the field, its window active, Mozc on."""
        p = self.program(as_nobody=os.geteuid() == 0)
        p.write_ini("Left=100", "Top=100", "Width=465", "Height=350", "Maximized=False",
                    f"{ENTRY}={text}")
        self.im.before_program()
        p.start()
        w = p.window()
        self.desktop.activate(w)
        self.im.switch_on()
        return p, w

    def close(self, p, w):
        self.desktop.close_window(w)
        status = p.wait_exit()
        if status != 0:
            self.fail(f"korvel ended with {status}\n{self.im.log()}")

    def saved(self, p):
        """The field's entry as the file holds it: code page 932 bytes."""
        for line in p.read_ini().split(b"\r\n"):
            if line.startswith(ENTRY_NAME + b"="):
                return line[len(ENTRY_NAME) + 1:]
        return None

    def select(self, start, length):
        self.desktop.key("Home")
        for _ in range(start):
            self.desktop.key("Right")
        for _ in range(length):
            self.desktop.key("shift+Right")

    def red_pixels_below_the_field(self, w):
        left, top = client_origin(self.desktop, w)
        x, y, width, height = NOTE_ROOM
        shot = subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+{left + x}+{top + y}",
             "+repage", "-depth", "8", "rgb:-"],
            env=self.desktop.env, capture_output=True, timeout=d.TOOL_TIMEOUT, check=True)
        return count_red(shot.stdout)

    # ---- the cases --------------------------------------------------------

    def test_romaji_converted_and_committed_is_saved_as_code_page_932(self):
        p, w = self.start("abc")
        self.desktop.key("ctrl+a")
        self.im.type("nihongo")
        self.im.key("space", "Return")
        self.close(p, w)
        self.assertEqual(self.saved(p), b"\x93\xFA\x96\x7B\x8C\xEA")  # 日本語

    def test_the_wave_dash_mozc_types_is_saved_as_its_code_page_932_code(self):
        # Mozc commits U+301C WAVE DASH for "~"; code page 932 holds it as 81 60.
        p, w = self.start("abc")
        self.desktop.key("End")
        self.im.type("~")
        self.im.key("Return")
        self.close(p, w)
        self.assertEqual(self.saved(p), b"abc\x81\x60")

    def compose_and_end(self, end):
        p, w = self.start("abc")
        self.desktop.key("ctrl+a")
        self.im.type("nihongo")
        self.im.key("space")  # converted, shown as 日本語, not committed
        end(p, w)
        self.assertEqual(self.saved(p), "日本語".encode("cp932"))

    def test_text_still_being_composed_at_close_is_saved_as_shown(self):
        self.compose_and_end(self.close)

    def test_text_still_being_composed_when_the_session_ends_is_saved_as_shown(self):
        def end(p, w):
            os.kill(p.proc.pid, signal.SIGTERM)
            self.assertEqual(p.wait_exit(), 0)
        self.compose_and_end(end)

    def test_a_refused_candidate_leaves_the_selection_and_says_why(self):
        p, w = self.start("abcdef")
        self.select(2, 2)  # "cd"
        self.assertEqual(self.red_pixels_below_the_field(w), 0)
        # Mozc's fourth candidate for はーと is a heart, which code page 932 lacks.
        self.im.type("ha-to")
        self.im.key("space", "space", "space", "space", "Return")
        d.wait_for("a note below the field (unless Mozc's fourth candidate for はーと is one "
                   "code page 932 holds)", lambda: self.red_pixels_below_the_field(w) > 20)
        # The selection is still there: Delete removes it, and the note goes
        # as the key arrives.
        self.im.key("Delete")
        d.wait_for("the note to go with the next key",
                   lambda: self.red_pixels_below_the_field(w) == 0)
        self.close(p, w)
        self.assertEqual(self.saved(p), b"abef")


class IBusMozcTest(InputMethodCases, case.ProgramTestCase):
    KIND = "ibus"


class Fcitx5MozcTest(InputMethodCases, case.ProgramTestCase):
    KIND = "fcitx5"


def client_origin(desktop, window):
    """The window's client area's top-left corner on the screen."""
    info = desktop.x("xwininfo", "-id", str(window))
    get = lambda key: int(info.split(key + ":", 1)[1].split()[0])
    return get("Absolute upper-left X"), get("Absolute upper-left Y")


def count_red(rgb):
    """The number of clearly red pixels in raw 8-bit RGB data."""
    return sum(1 for i in range(0, len(rgb) - 2, 3)
               if rgb[i] > 120 and rgb[i + 1] < 70 and rgb[i + 2] < 70)


if __name__ == "__main__":
    _, argv = case.main(__doc__, IBusMozcTest, Fcitx5MozcTest)
    unittest.main(argv=argv, verbosity=2)
