"""What Windows shows of Korvel.exe's version resource (Task Manager's
description, the file's properties): in Japanese where the display language
is Japanese, in English under an English one. Read under wine by
versioninfo.exe, in the run's wine session (as ./dev starts it) or in one
started here.

    python3 -m package.windows_version --exe Korvel.exe --reader versioninfo.exe"""
import os
import subprocess
import unittest

from e2e.helpers import case
from e2e.helpers.winesession import WineSession

EXE = READER = None
WAIT = 180.0

# Display language (wine takes it from the locale), then what is shown.
CASES = [
    ("ja_JP.UTF-8", "0411", {
        "FileDescription": "Korvel：ウィンドウの位置と書き込んだ文字を覚えておくプログラム",
        "ProductName": "Korvel（コーヴェル）",
        "CompanyName": "Korvel"}),
    ("C.UTF-8", "0409", {
        "FileDescription": "Korvel: keeps its window where it was left",
        "ProductName": "Korvel",
        "CompanyName": "Korvel"}),
]


class VersionResourceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = WineSession.join_or_start()
        cls.env = dict(os.environ, **cls.session.env)
        cls.env.pop("DISPLAY", None)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def shown(self, locale):
        env = dict(self.env, LANG=locale, LC_ALL=locale)
        done = subprocess.run(["wine", READER, EXE], env=env, capture_output=True, timeout=WAIT)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        lines = done.stdout.decode("utf-8").splitlines()
        return dict(line.split("=", 1) for line in lines)

    def test_each_display_language_sees_its_own_texts(self):
        for locale, language, texts in CASES:
            with self.subTest(locale=locale):
                shown = self.shown(locale)
                self.assertEqual(shown["translations"], "0411-04b0 0409-04b0")
                self.assertEqual(shown["language"], language)
                self.assertEqual(shown["shown"], language + "-04b0")
                self.assertEqual({name: shown[name] for name in texts}, texts)


if __name__ == "__main__":
    args, argv = case.main(__doc__, VersionResourceTest,
                           options=[("reader", "versioninfo.exe")])
    EXE, READER = args.exe, args.reader
    unittest.main(argv=argv)
