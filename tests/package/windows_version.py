#!/usr/bin/env python3
"""What Windows shows of Korvel.exe's version resource (Task Manager's
description, the file's properties): in Japanese where the display language
is Japanese, in English under an English one. Read under wine by
versioninfo.exe, in the run's prefix (WINEPREFIX, as ./dev sets it up) or in
one made here.

    windows_version.py --exe Korvel.exe --reader versioninfo.exe"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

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
        cls.env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        cls.env.pop("DISPLAY", None)
        cls.own = None
        if not cls.env.get("WINEPREFIX"):
            cls.own = tempfile.mkdtemp(prefix="korvel-wine-")
            cls.env["WINEPREFIX"] = os.path.join(cls.own, "prefix")

    @classmethod
    def tearDownClass(cls):
        if cls.own:
            subprocess.run(["wineserver", "-k"], env=cls.env, timeout=60)
            shutil.rmtree(cls.own, ignore_errors=True)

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


def main():
    global EXE, READER
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--reader", required=True)
    args, rest = parser.parse_known_args()
    EXE, READER = os.path.abspath(args.exe), os.path.abspath(args.reader)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
