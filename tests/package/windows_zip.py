"""The Windows release as a user meets it: Korvel-<version>-win64.zip
unpacked into a fresh folder holds only Korvel/ with Korvel.exe, a README in
Japanese and English, the licence and the user guide's page guide.html; Korvel.exe started there under wine in
a Japanese locale (code page 932) opens its window, and closing it leaves the
seven lines of a first run in Korvel.ini beside it.

    python3 -m package.windows_zip --zip Korvel-<version>-win64.zip"""
import os
import re
import shutil
import tempfile
import unittest
import zipfile

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers.expected import check_first_run_file
from e2e.helpers.winesession import WineSession

ZIP = None
WINE_WAIT = 180.0  # a fresh wine prefix takes its time on a shared machine


class WindowsZipTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korvel-zip-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.folder = os.path.join(self.scratch, "unpacked")
        with zipfile.ZipFile(ZIP) as z:
            self.names = sorted(n for n in z.namelist() if not n.endswith("/"))
            z.extractall(self.folder)

    def test_holds_the_program_its_readme_licence_and_guide_in_one_folder(self):
        self.assertEqual(self.names, ["Korvel/Korvel.exe", "Korvel/LICENSE.txt", "Korvel/README.txt",
                                      "Korvel/guide.html"])
        with open(os.path.join(self.folder, "Korvel", "guide.html"), "rb") as f:
            self.assertIn("<title>Korvel（コーヴェル）の使い方</title>".encode(), f.read())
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
        for essential in ("SmartScreen", "OneDrive", "guide.html"):
            self.assertIn(essential, japanese)
            self.assertIn(essential, english)

    def test_first_run_under_wine_leaves_seven_lines_beside_the_program(self):
        folder = os.path.join(self.folder, "Korvel")
        desk = d.Desktop()
        self.addCleanup(desk.close)
        wine = WineSession.join_or_start()
        self.addCleanup(wine.close)
        check_first_run_file(self, case.first_run(
            self, desk, ["wine", os.path.join(folder, "Korvel.exe")], cwd=folder,
            env=dict(desk.env, **wine.env), ini=os.path.join(folder, "Korvel.ini"),
            log=os.path.join(self.scratch, "korvel.log"), timeout=WINE_WAIT))


if __name__ == "__main__":
    args, argv = case.main(__doc__, WindowsZipTest, program=False,
                           options=[("zip", "Korvel-<version>-win64.zip")])
    ZIP = args.zip
    unittest.main(argv=argv)
