"""The window's cases that hold word for word for both builds and on every
desktop: korvel on Linux (test_window, and under each desktop of
test_desktops) and Korvel.exe under wine (test_windows). Each test case says
how a frame is read (frame, settled) and checked (expect_frame), and where the
window is designed to open there (designed); the cases are the same. A case
meant for every desktop and for wine is written here, once."""
from e2e.helpers import desktop as d
from e2e.helpers.expected import DESIGNED, ENTRY, HEADER, seven_line_texts, seven_lines


class WindowCases:
    """Mixed into a case.ProgramTestCase."""

    def designed(self):
        """The frame a first run opens at."""
        return DESIGNED

    def expect_frame(self, window, expected, msg=None):
        """Checks that the window's frame is expected."""
        self.assertEqual(self.frame(window), tuple(expected), msg)

    def test_moved_and_sized_window_is_stored_and_restored_exactly(self):
        p = self.program().start()
        w = p.window()
        moved = self.moved(w, (301, 222, 555, 444), away_from=self.designed())
        self.assertNotEqual(moved, self.designed())
        self.close_and_wait(p, w)
        self.assertEqual(p.read_ini(), seven_lines(moved))

        p.start()
        w = p.window()
        self.expect_frame(w, moved)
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
            self.expect_frame(w, (77, 66, 401, 302), f"run {run}")
            self.close_and_wait(p, w)
            self.assertEqual(p.read_ini(), before, f"run {run}")


class UnmovedFrameCases:
    """Mixed in beside WindowCases where the window manager leaves a frame
    partly off the screen where it is put (openbox, wine's own placement);
    KWin and mutter move it back onto the screen."""

    def test_left_abc_puts_the_left_edge_at_minus_one(self):
        p = self.program()
        p.write_ini(HEADER, "Left=abc", "Top=100", "Width=400", "Height=300", "Maximized=False",
                    f"{ENTRY}=t")
        p.start()
        w = p.window()
        self.expect_frame(w, (-1, 100, 400, 300))
        self.close_and_wait(p, w)
        self.assertEqual(p.entries()["Left"], "-1")


def with_long_file(test):
    """test.program() with the seven lines of a first run and, after them,
    other tools' entries that make each save long enough for two saves to
    meet; and the bytes of those entries, which every save keeps."""
    others = [f"Other{i}={'x' * 40}" for i in range(30000)]
    p = test.program()
    p.write_ini(*seven_line_texts(DESIGNED), *others)
    return p, "".join(line + "\r\n" for line in others).encode("cp932")


def check_maximized_round_trip(test, stored, elsewhere, text):
    """On an X desktop: a window stored maximized opens maximized, is
    un-maximized to its stored bounds, and once moved to elsewhere, maximized
    again and closed, leaves the stored bounds in the file."""
    p = test.stored_program(stored, "True", text)
    p.start()
    w = p.window()
    d.wait_for("maximized", lambda: "MAXIMIZED_HORZ" in test.desktop.states(w))
    test.assertIn("MAXIMIZED_VERT", test.desktop.states(w))

    test.desktop.x("wmctrl", "-i", "-r", str(w), "-b", "remove,maximized_vert,maximized_horz")
    test.desktop.wait_frame(w, stored)

    test.desktop.move_resize(w, *elsewhere)
    test.desktop.wait_still(w)
    test.desktop.x("wmctrl", "-i", "-r", str(w), "-b", "add,maximized_vert,maximized_horz")
    d.wait_for("maximized", lambda: "MAXIMIZED_HORZ" in test.desktop.states(w))
    test.close_and_wait(p, w)
    test.assertEqual(p.read_ini(), seven_lines(stored, "True", text))
