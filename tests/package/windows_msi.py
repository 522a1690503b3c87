"""The Windows installer as a user meets it, under wine in a Japanese locale:
Korvel-<version>-x64.msi is refused on a Windows older than 10 version 1607;
installed quietly, it puts Korvel.exe, its README, licence and user guide
into %LOCALAPPDATA%\\Programs\\Korvel, two Start-menu shortcuts named in
Japanese (the program and its guide), and an entry in 「設定」の「アプリ」 with
the version and publisher; the program started from the shortcut's target
saves Korvel.ini beside itself; a higher version installed over it while
Korvel is open asks first to close Korvel, changes nothing when cancelled,
and once Korvel is closed and the user retries, updates it and keeps
Korvel.ini; a lower one is refused; the uninstall while Korvel is open asks
too, and run quietly, where no one can be asked, it logs the question and
takes away all it installed, leaving Korvel.ini, which the window still open
then saves.

The higher version is built here from the same files, and the same check
that Korvel is closed, with packaging/release.sh msi.

    python3 -m package.windows_msi --msi Korvel-<version>-x64.msi"""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers.expected import check_first_run_file
from e2e.helpers.winesession import WineSession
from package.windows_zip import WINE_WAIT

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

MSI = None
SHORTCUT = "Korvel（コーヴェル）.lnk"
DESCRIPTION = "ウィンドウの位置と入力欄の文字を覚えておくプログラム"
GUIDE_SHORTCUT = "Korvel の使い方.lnk"
GUIDE_DESCRIPTION = "Korvel の使い方と、困ったときの対処（ブラウザーで開きます）"
INSTALLED = ["Korvel.exe", "LICENSE.txt", "README.txt", "guide.html"]
# What wine reports as the build of Windows 8.1 and of Windows 10.
OLD_WINDOWS, WINDOWS_10 = "win81", "win10"
# What the installer asks while Korvel is open (Korvel.wxs's KorvelOpenMessage),
# and the title wine gives Windows Installer's message boxes.
OPEN_MESSAGE = ("Korvel が開いています。Korvel のウィンドウをすべて閉じてから「再試行」を押してください。"
                "「キャンセル」を押すと、何も変更せずに終了します。")
BOX = "Windows Installer"
# ERROR_INSTALL_USEREXIT (1602), as wine's exit status keeps it: its low byte.
USER_EXIT = 1602 % 256
UNINSTALL_KEYS = [r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                  r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"]


def read_shortcut(path):
    """(target, working folder, description) of a shell link (.lnk): the
    target from its link information's local path, the other two from its
    string data."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x4c\0\0\0":
        raise AssertionError(f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # HasLinkInfo
        size, header, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            if header >= 0x24:
                unicode_base = struct.unpack_from("<I", data, at + 0x1C)[0]
                end = data.index(b"\0\0", at + unicode_base)
                end += (end - at - unicode_base) % 2
                target = data[at + unicode_base:end].decode("utf-16-le")
            else:
                target = data[at + base:data.index(b"\0", at + base)].decode("cp932")
        at += size
    strings = {}
    wide = flags & 0x80  # IsUnicode
    for flag, name in [(0x4, "name"), (0x8, "relative"), (0x10, "working"), (0x20, "arguments"),
                       (0x40, "icon")]:
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            length = count * 2 if wide else count
            raw = data[at + 2:at + 2 + length]
            strings[name] = raw.decode("utf-16-le" if wide else "cp932").rstrip("\0")
            at += 2 + length
    return target, strings.get("working"), strings.get("name")


class WindowsInstallerTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korvel-msi-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.version = re.search(r"Korvel-([0-9.]+)-x64\.msi$", MSI).group(1)

    def msiinfo(self, *args):
        return subprocess.run(["msiinfo", *args], capture_output=True, check=True).stdout

    def table(self, name):
        """The rows of one of the installer's tables (msiinfo gives them in UTF-8)."""
        lines = self.msiinfo("export", MSI, name).decode("utf-8").split("\r\n")
        return [line.split("\t") for line in lines[3:] if line]

    def extracted(self):
        """The installer's files, unpacked with msiextract, by name."""
        folder = os.path.join(self.scratch, "extracted")
        subprocess.run(["msiextract", "-C", folder, MSI], capture_output=True, check=True)
        found = {}
        for top, _, files in os.walk(folder):
            for name in files:
                found[name] = os.path.join(top, name)
        return found

    def test_installs_per_user_with_japanese_texts_in_code_page_932(self):
        self.assertEqual(sorted(self.extracted()), INSTALLED, "never Korvel.ini")
        self.assertIn(b"\r\n932\t_ForceCodepage\r\n", self.msiinfo("export", MSI, "_ForceCodepage"))
        summary = self.msiinfo("suminfo", MSI).decode("ascii")
        self.assertIn("Template: x64;1041", summary)
        # Word count 2 (compressed) and 8 (no elevated rights needed): Windows
        # asks for no administrator.
        words = int(re.search(r"^Source: (\d+)", summary, re.M).group(1))
        self.assertEqual(words & 0x8, 0x8, summary)
        self.assertNotIn("ALLUSERS", [row[0] for row in self.table("Property")])
        shortcuts = sorted((row[2], row[6]) for row in self.table("Shortcut"))
        self.assertEqual(shortcuts, sorted([(SHORTCUT[:-4], DESCRIPTION),
                                            (GUIDE_SHORTCUT[:-4], GUIDE_DESCRIPTION)]))
        # Windows' own version properties stop at 8.1 on every later Windows:
        # the build comes from the registry, and an installed Korvel can
        # always be removed. (wixl makes the downgrade's refusal a launch
        # condition too.)
        self.assertEqual(sorted(self.table("LaunchCondition")), [
            ["Installed OR WINDOWSBUILDNUMBER >= 14393",
             "Korvel を使うには、Windows 10 バージョン 1607 以降または Windows 11 が必要です。"],
            ["NOT WIX_DOWNGRADE_DETECTED",
             "新しいバージョンの Korvel がすでにインストールされています。古いバージョンに戻すには、"
             "先に「設定」の「アプリ」から Korvel をアンインストールしてください。"]])
        self.assertEqual(self.table("RegLocator"),
                         [["CurrentBuildNumber", "2", r"SOFTWARE\Microsoft\Windows NT\CurrentVersion",
                           "CurrentBuildNumber", "2"]])
        # The check that Korvel is closed: a DLL inside the installer, called
        # once the folder is known (after CostFinalize) and before anything
        # is validated, removed or replaced; never in the older version's
        # uninstall inside an update, which this one has already asked for.
        self.assertIn("Binary.KorvelOpenCheck", self.msiinfo("streams", MSI).decode().split())
        actions = {row[0]: row[1:] for row in self.table("CustomAction")}
        kind, binary, entry = actions["AskToCloseKorvel"][:3]
        self.assertEqual((binary, entry), ("KorvelOpenCheck", "AskToCloseKorvel"))
        # A DLL from the Binary table (1), run at once where it is sequenced,
        # not from the script (0x400), and its answer heeded (no 0x40).
        self.assertEqual((int(kind) & 0x3F, int(kind) & 0x440), (1, 0), kind)
        sequence = {row[0]: (row[1], int(row[2])) for row in self.table("InstallExecuteSequence")}
        self.assertEqual(sequence["AskToCloseKorvel"][0], "NOT UPGRADINGPRODUCTCODE")
        self.assertLess(sequence["CostFinalize"][1], sequence["AskToCloseKorvel"][1])
        self.assertLess(sequence["AskToCloseKorvel"][1], sequence["InstallValidate"][1])
        self.assertIn(["KorvelOpenMessage", OPEN_MESSAGE], self.table("Property"))

    def test_install_run_upgrade_and_uninstall_under_wine(self):
        higher = self.higher_version()
        desk = d.Desktop()
        self.addCleanup(desk.close)
        # A session of its own: what is installed goes with it.
        wine = WineSession()
        self.addCleanup(wine.close)
        self.env = dict(desk.env, **wine.env)
        folder = self.unix_path("%LOCALAPPDATA%\\Programs\\Korvel")

        # Windows 8.1 is refused before anything is installed.
        self.windows_version(OLD_WINDOWS)
        self.assertNotEqual(self.msiexec("/i", MSI), 0, "Windows 8.1 is refused")
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(self.uninstall_entries(), [])
        self.windows_version(WINDOWS_10)

        self.assertEqual(self.msiexec("/i", MSI), 0)
        self.assertEqual(sorted(os.listdir(folder)), INSTALLED)
        self.assertEqual(self.uninstall_entries(), [("Korvel", self.version, "Korvel")])

        menu = self.unix_path("%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs")
        target, working, description = read_shortcut(os.path.join(menu, SHORTCUT))
        self.assertEqual(self.unix_path(target), os.path.join(folder, "Korvel.exe"))
        self.assertEqual(self.unix_path(working), folder)
        self.assertEqual(description, DESCRIPTION)
        # The guide's entry beside it opens the page that came in the package.
        guide, working, description = read_shortcut(os.path.join(menu, GUIDE_SHORTCUT))
        self.assertEqual(self.unix_path(guide), os.path.join(folder, "guide.html"))
        self.assertEqual(self.unix_path(working), folder)
        self.assertEqual(description, GUIDE_DESCRIPTION)
        self.assertEqual(self.read(self.unix_path(guide)), self.read(self.extracted()["guide.html"]))

        ini = os.path.join(folder, "Korvel.ini")
        settings = case.first_run(self, desk, ["wine", self.unix_path(target)], cwd=folder,
                                  env=self.env, ini=ini, log=os.path.join(self.scratch, "korvel.log"),
                                  timeout=WINE_WAIT)
        check_first_run_file(self, settings)

        # An update while Korvel is open asks to close it; cancelled, it
        # ends as the user's choice and changes nothing.
        running = self.start(desk, target, folder)
        asked = self.msiexec_asking(desk, "/i", higher[1], "update-cancelled.log")
        self.assertEqual(self.answer(desk, asked, "Escape"), USER_EXIT)
        self.assertEqual(self.uninstall_entries(), [("Korvel", self.version, "Korvel")])
        self.assertEqual(sorted(os.listdir(folder)), sorted(INSTALLED + ["Korvel.ini"]))
        self.assertEqual(self.read(ini), settings)
        # Asked again, the user closes Korvel (which saves Korvel.ini) and
        # retries: the update goes on and keeps the file.
        asked = self.msiexec_asking(desk, "/i", higher[1], "update.log")
        self.close(desk, running)
        self.assertEqual(self.answer(desk, asked, "Return"), 0)
        self.assertEqual(sorted(os.listdir(folder)), sorted(INSTALLED + ["Korvel.ini"]))
        self.assertEqual(self.read(ini), settings)
        self.assertEqual(self.uninstall_entries(), [("Korvel", higher[0], "Korvel")])

        self.assertNotEqual(self.msiexec("/i", MSI), 0, "an older version is refused")
        self.assertEqual(self.uninstall_entries(), [("Korvel", higher[0], "Korvel")])

        # So does an uninstall while Korvel is open, and cancelled it leaves
        # all as it was.
        running = self.start(desk, target, folder)
        asked = self.msiexec_asking(desk, "/x", higher[1], "uninstall-cancelled.log")
        self.assertEqual(self.answer(desk, asked, "Escape"), USER_EXIT)
        self.assertEqual(self.uninstall_entries(), [("Korvel", higher[0], "Korvel")])
        self.assertEqual(sorted(os.listdir(folder)), sorted(INSTALLED + ["Korvel.ini"]))
        self.assertTrue(os.path.exists(os.path.join(menu, SHORTCUT)))
        # Quiet, with no one to ask, the question goes into the log and the
        # uninstall goes on: Korvel.ini stays, and with it the folder. The
        # Korvel.exe still running cannot be removed (Windows removes it at
        # the next restart); all else that was installed goes.
        quiet = os.path.join(self.scratch, "uninstall-quiet.log")
        self.assertEqual(self.msiexec("/x", higher[1], log=quiet), 0)
        lines = self.asked(quiet)
        self.assertIn("AskToCloseKorvel: no user interface to ask in, so going on with Korvel open",
                      lines)
        self.assertIn("Korvel.ini", os.listdir(folder))
        self.assertEqual(self.read(ini), settings)
        self.close(desk, running)
        self.assertLessEqual(set(os.listdir(folder)), {"Korvel.ini", "Korvel.exe"})
        self.assertEqual(self.read(ini), settings)
        self.assertFalse(os.path.exists(os.path.join(menu, SHORTCUT)))
        self.assertFalse(os.path.exists(os.path.join(menu, GUIDE_SHORTCUT)))
        self.assertEqual(self.uninstall_entries(), [])

    def start(self, desk, target, folder):
        """Korvel.exe started from the shortcut's target, once its window is there."""
        log = open(os.path.join(self.scratch, "korvel-open.log"), "ab")
        self.addCleanup(log.close)
        proc = subprocess.Popen(["wine", self.unix_path(target)], cwd=folder, env=self.env,
                                stdout=log, stderr=log)
        self.addCleanup(d.end_process, proc)
        return proc, desk.wait_window("FrameForm", timeout=WINE_WAIT)

    def msiexec_asking(self, desk, action, msi, log):
        """Starts msiexec with its basic user interface (/qb), where a
        question can be answered, and its verbose log into the scratch
        folder's file log; (msiexec, its log, the message box) once it asks.
        Fails when msiexec ends without asking."""
        log = os.path.join(self.scratch, log)
        proc = subprocess.Popen(["wine", "msiexec", action, msi, "/qb", "/l*v", self.windows_path(log)],
                                env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(d.end_process, proc)
        d.wait_for("a message box or the end of msiexec",
                   lambda: proc.poll() is not None or desk.windows_named(BOX), timeout=WINE_WAIT,
                   interval=0.25)
        self.assertIsNone(proc.poll(), f"msiexec {action} ended without asking to close Korvel")
        return proc, log, desk.windows_named(BOX)[0]

    def answer(self, desk, asked, key):
        """Answers msiexec_asking's question with key (Return: 「再試行」, the
        default button; Escape: 「キャンセル」); msiexec's exit status, once
        the log says what was asked."""
        proc, log, box = asked
        desk.activate(box)
        desk.key(key)
        status = proc.wait(timeout=WINE_WAIT)
        self.asked(log)
        return status

    def asked(self, log):
        """The lines of a verbose log (in the ANSI code page, 932), once it
        is seen to hold the question asked while Korvel was open."""
        with open(log, "rb") as f:
            lines = f.read().decode("cp932").splitlines()
        self.assertIn(f"AskToCloseKorvel: asking: {OPEN_MESSAGE}", lines, log)
        return lines

    def close(self, desk, running):
        """Closes the window of start(); it saves Korvel.ini as a new file
        put in the former one's place."""
        proc, window = running
        ini = os.path.join(self.unix_path("%LOCALAPPDATA%\\Programs\\Korvel"), "Korvel.ini")
        before = os.stat(ini).st_ino
        desk.close_window(window)
        self.assertEqual(proc.wait(timeout=WINE_WAIT), 0)
        self.assertNotEqual(os.stat(ini).st_ino, before, "Korvel.ini was not saved")

    def windows_version(self, version):
        """The Windows that wine reports from now on, as winecfg sets it."""
        self.assertEqual(self.wine("winecfg", "-v", version).returncode, 0)

    def higher_version(self):
        """(version, path) of an installer of the same files one patch level up."""
        folder = os.path.join(self.scratch, "higher")
        os.makedirs(folder)
        for name, path in self.extracted().items():
            shutil.copy(path, folder)
        with open(os.path.join(folder, "KorvelOpenCheck.dll"), "wb") as f:
            f.write(self.msiinfo("extract", MSI, "Binary.KorvelOpenCheck"))
        with open(os.path.join(folder, "Korvel.ico"), "wb") as f:
            f.write(self.msiinfo("extract", MSI, "Icon.Korvel.ico"))
        major, minor, patch = map(int, self.version.split("."))
        version = f"{major}.{minor}.{patch + 1}"
        out = os.path.join(self.scratch, "out")
        made = subprocess.run([os.path.join(ROOT, "packaging", "release.sh"), "msi", folder, version,
                               out], capture_output=True, text=True, check=True)
        return version, made.stdout.strip()

    def wine(self, *args):
        return subprocess.run(["wine", *args], env=self.env, capture_output=True, timeout=WINE_WAIT)

    def msiexec(self, action, msi, log=None):
        """msiexec run quietly (/qn), its verbose log into log when given; its exit status."""
        logging = ["/l*v", self.windows_path(log)] if log else []
        return self.wine("msiexec", action, msi, "/qn", *logging).returncode

    @staticmethod
    def windows_path(path):
        """A Linux path as wine's drive Z: shows it."""
        return "Z:" + path.replace("/", "\\")

    def unix_path(self, windows_path):
        """Where a Windows path, environment variables and all, lies for Linux."""
        # wine quotes an argument with spaces, and echo shows the quotes.
        shown = self.wine("cmd", "/c", "echo", windows_path).stdout.decode("cp932").strip().strip('"')
        unix = self.wine("winepath", "-u", shown).stdout.decode("utf-8").strip()
        return os.path.realpath(unix)

    def uninstall_entries(self):
        """(name, version, publisher) of each entry of 「アプリと機能」 named Korvel."""
        found = []
        for key in UNINSTALL_KEYS:
            exported = os.path.join(self.scratch, "uninstall.reg")
            if self.wine("reg", "export", key, exported, "/y").returncode != 0:
                continue
            with open(exported, "rb") as f:
                text = f.read().decode("utf-16").replace("\r\n", "\n")
            os.remove(exported)
            for block in text.split("\n\n"):
                values = dict(re.findall(r'^"([^"]+)"="(.*)"$', block, re.M))
                if values.get("DisplayName") == "Korvel":
                    found.append((values["DisplayName"], values.get("DisplayVersion"),
                                  values.get("Publisher")))
        return found

    @staticmethod
    def read(path):
        with open(path, "rb") as f:
            return f.read()


if __name__ == "__main__":
    args, argv = case.main(__doc__, WindowsInstallerTest, program=False,
                           options=[("msi", "Korvel-<version>-x64.msi")])
    MSI = args.msi
    unittest.main(argv=argv)
