#!/usr/bin/env python3
"""The Windows release as a user meets it: Korvel-<version>-win64.zip
unpacked into a fresh folder holds only Korvel/ with Korvel.exe, a README in
Japanese and English and the licence; Korvel.exe started there under wine in
a Japanese locale (code page 932) opens its window, and closing it leaves the
seven lines of a first run in Korvel.ini beside it.

    windows_zip.py --zip Korvel-<version>-win64.zip"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import desktop as d  # noqa: E402

ZIP = None
WINE_WAIT = 180.0  # a fresh wine prefix takes its time on a shared machine
HEADER = "Korvel.exe 環境設定ファイル --- このファイルは、編集しないで下さい。"


class Wine:
    """A private wine prefix in the Japanese locale, with its own server."""

    def __init__(self, desktop, top):
        # No menu entries made in the user's own desktop for what is installed here.
        self.env = dict(desktop.env, WINEPREFIX=os.path.join(top, "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")
        os.makedirs(self.env["WINEPREFIX"])
        # A persistent server first: without it wine's background processes
        # outlive the run and hold its output open.
        self.server = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            subprocess.run(["wine", "wineboot", "--init"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=WINE_WAIT, check=True)
        except BaseException:
            self.close()
            raise

    def start(self, exe, log):
        return subprocess.Popen(["wine", exe], cwd=os.path.dirname(exe), env=self.env, stdout=log,
                                stderr=log)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=d.TOOL_TIMEOUT)
        d.end_process(self.server)


class WindowsZipTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korvel-zip-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.folder = os.path.join(self.scratch, "unpacked")
        with zipfile.ZipFile(ZIP) as z:
            self.names = sorted(n for n in z.namelist() if not n.endswith("/"))
            z.extractall(self.folder)

    def test_holds_the_program_its_readme_and_licence_in_one_folder(self):
        self.assertEqual(self.names, ["Korvel/Korvel.exe", "Korvel/LICENSE.txt", "Korvel/README.txt"])
        with open(os.path.join(self.folder, "Korvel", "README.txt"), "rb") as f:
            readme = f.read()
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf"), "UTF-8 with its mark, for Notepad")
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "CR LF line ends only")
        text = readme.decode("utf-8-sig")
        version = re.search(r"Korvel-([0-9.]+)-win", os.path.basename(ZIP)).group(1)
        self.assertIn(f"Korvel {version} (Windows)", text)
        japanese, _, english = text.partition("【English】")
        self.assertIn("【日本語】", japanese)
        # Each language says where the program must not go, and why.
        self.assertIn("C:\\Program Files の中には置かないでください", japanese)
        self.assertIn("never put Korvel in C:\\Program Files", english)
        # And what a Windows user meets first: SmartScreen, and a folder OneDrive syncs.
        for essential in ("SmartScreen", "OneDrive"):
            self.assertIn(essential, japanese)
            self.assertIn(essential, english)

    def test_first_run_under_wine_leaves_seven_lines_beside_the_program(self):
        exe = os.path.join(self.folder, "Korvel", "Korvel.exe")
        ini = os.path.join(self.folder, "Korvel", "Korvel.ini")
        desk = d.Desktop()
        self.addCleanup(desk.close)
        wine = Wine(desk, self.scratch)
        self.addCleanup(wine.close)
        with open(os.path.join(self.scratch, "korvel.log"), "wb") as log:
            proc = wine.start(exe, log)
        self.addCleanup(d.end_process, proc)
        window = desk.wait_window("FrameForm", timeout=WINE_WAIT)
        self.assertFalse(os.path.exists(ini), "nothing is written before the close")
        desk.close_window(window)
        self.assertEqual(proc.wait(timeout=WINE_WAIT), 0)
        with open(ini, "rb") as f:
            lines = f.read().decode("cp932").split("\r\n")
        self.assertEqual(len(lines), 8, lines)  # seven lines, each ended by CR LF
        self.assertEqual(lines[0], HEADER)
        self.assertEqual([line.split("=")[0] for line in lines[1:7]],
                         ["Left", "Top", "Width", "Height", "Maximized", "適当な文字"])
        self.assertEqual(lines[5], "Maximized=False")
        self.assertEqual(lines[6], "適当な文字=坊主が屏風に上手に画を描いた。")


def main():
    global ZIP
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    args, rest = parser.parse_known_args()
    ZIP = os.path.abspath(args.zip)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
