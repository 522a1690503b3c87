"""The Linux release as a user meets it: the archive unpacked into a folder
of the user's with packaging/portable.sh, its desktop entry, icons and
AppStream metadata registered under a scratch home's ~/.local/share, the
program started from the entry's Exec line under Xvfb and openbox, and
everything taken away again.

    python3 -m package.portable_folder --archive korvel-<version>-linux-x86_64.tar.gz"""
import configparser
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from xml.etree import ElementTree

from e2e.helpers import case
from e2e.helpers import desktop as d
from e2e.helpers.expected import check_first_run_file

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARCHIVE = None
PORTABLE = os.path.join(ROOT, "packaging", "portable.sh")
APP_ID = "org.korvel.Korvel"
ICON_SIZES = ["16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128"]


def exec_argv(value):
    """An Exec value as the desktop entry specification reads it: the
    string's own escapes first, then the quoting of the arguments."""
    unescaped, i = "", 0
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            unescaped += escapes.get(value[i + 1], "\\" + value[i + 1])
            i += 2
        else:
            unescaped += value[i]
            i += 1
    args, arg, quoted, i, started = [], "", False, 0, False
    while i < len(unescaped):
        c = unescaped[i]
        if quoted and c == "\\" and i + 1 < len(unescaped) and unescaped[i + 1] in '"`$\\':
            arg += unescaped[i + 1]
            i += 2
            continue
        if c == '"':
            quoted, started = not quoted, True
        elif c == " " and not quoted:
            if started:
                args.append(arg)
            arg, started = "", False
        elif c == "%" and i + 1 < len(unescaped) and unescaped[i + 1] == "%":
            arg, started = arg + "%", True
            i += 1
        else:
            arg, started = arg + c, True
        i += 1
    if quoted:
        raise ValueError(f"unterminated quote in Exec={value}")
    if started:
        args.append(arg)
    return args


def tree(root):
    """Every path under root, relative to it."""
    found = set()
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            found.add(os.path.relpath(os.path.join(dirpath, name), root))
    return found


XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


class PortableFolderTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="korvel-portable-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.home = os.path.join(self.scratch, "home")
        # Something of the user's own that must survive.
        os.makedirs(os.path.join(self.home, ".local", "share", "applications"))
        with open(os.path.join(self.home, ".local", "share", "applications", "other.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true\n")
        self.before = tree(self.home)
        # A space, a "$" and Japanese: what the Exec line's quoting must carry.
        self.folder = os.path.join(self.home, "my $apps", "コーヴェル")
        self.data = os.path.join(self.home, ".local", "share")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env["HOME"] = self.home

    def portable(self, *args):
        out = subprocess.run([PORTABLE, *args], env=self.env, capture_output=True, text=True,
                             timeout=60)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)

    def entry(self):
        path = os.path.join(self.data, "applications", APP_ID + ".desktop")
        parser = configparser.RawConfigParser(interpolation=None)
        parser.optionxform = str  # keys keep their case: Name[ja]
        parser.read(path, encoding="utf-8")
        return path, parser["Desktop Entry"]

    def test_registered_entry_starts_the_unpacked_program_which_keeps_its_settings_beside_it(self):
        self.portable("install", ARCHIVE, self.folder)
        path, entry = self.entry()

        out = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
        self.assertEqual((out.returncode, out.stdout + out.stderr), (0, ""))
        for key in ("Name", "Name[ja]", "Comment", "Comment[ja]"):
            self.assertTrue(entry.get(key), key)
        argv = exec_argv(entry["Exec"])
        self.assertEqual(argv, [os.path.join(self.folder, "korvel")], entry["Exec"])
        for size in ICON_SIZES:
            icon = os.path.join(self.data, "icons", "hicolor", size, "apps", entry["Icon"] + ".png")
            self.assertTrue(os.path.isfile(icon), icon)
        metainfo = os.path.join(self.data, "metainfo", APP_ID + ".metainfo.xml")
        out = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                             capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        # A line break inside a Japanese paragraph would show as a stray space.
        paragraphs = ElementTree.parse(metainfo).getroot().iter("p")
        japanese = [p.text for p in paragraphs if p.get(XML_LANG) == "ja"]
        self.assertTrue(japanese)
        for text in japanese:
            self.assertNotIn("\n", text.strip(), text)

        desk = d.Desktop()
        self.addCleanup(desk.close)
        check_first_run_file(self, case.first_run(
            self, desk, argv, cwd=self.home, env=dict(desk.env, HOME=self.home),
            ini=os.path.join(self.folder, "korvel.ini"),
            log=os.path.join(self.scratch, "korvel.log")))

        # Uninstalling takes away all it added; the settings file stays, with
        # the folders that hold it.
        self.portable("uninstall", self.folder)
        kept = {os.path.relpath(p, self.home) for p in (
            os.path.dirname(self.folder), self.folder, os.path.join(self.folder, "korvel.ini"))}
        self.assertEqual(tree(self.home), self.before | kept)

    def test_register_desktop_speaks_the_language_of_the_locale(self):
        subprocess.run(["tar", "-xzf", ARCHIVE, "-C", self.scratch], check=True)
        script = os.path.join(self.scratch, "korvel", "register-desktop.sh")
        entry = os.path.join(self.data, "applications", APP_ID + ".desktop")
        cases = [  # locale variables, then what adding and removing say
            ({"LANG": "ja_JP.UTF-8"}, f"Korvel をメニューに登録しました: {entry}",
             "Korvel をメニューから取り除きました。"),
            ({"LANG": "C.UTF-8"}, f"Korvel is in the menu: {entry}",
             "Korvel is no longer in the menu."),
            ({"LANG": "C.UTF-8", "LC_MESSAGES": "ja_JP.UTF-8"},
             f"Korvel をメニューに登録しました: {entry}", "Korvel をメニューから取り除きました。"),
            ({"LANG": "ja_JP.UTF-8", "LC_ALL": "C.UTF-8"}, f"Korvel is in the menu: {entry}",
             "Korvel is no longer in the menu."),
        ]
        for variables, added, removed in cases:
            env = {k: v for k, v in self.env.items() if k not in ("LANG", "LC_ALL", "LC_MESSAGES")}
            env.update(variables)
            for args, said in (([], added), (["--remove"], removed)):
                out = subprocess.run([script, *args], env=env, capture_output=True, text=True)
                self.assertEqual((out.returncode, out.stdout), (0, said + "\n"), (variables, args))
        self.assertEqual(tree(self.home), self.before)

    def test_uninstall_asked_to_remove_settings_leaves_the_home_as_it_was(self):
        self.portable("install", ARCHIVE, self.folder)
        with open(os.path.join(self.folder, "korvel.ini"), "wb") as f:
            f.write(b"Left=1\r\n")
        self.assertNotEqual(tree(self.home), self.before)
        self.portable("uninstall", self.folder, "--remove-settings")
        self.assertEqual(tree(self.home), self.before)

    def test_installing_again_replaces_the_program_and_keeps_the_settings(self):
        self.portable("install", ARCHIVE, self.folder)
        ini = os.path.join(self.folder, "korvel.ini")
        with open(ini, "wb") as f:
            f.write(b"Left=1\r\n")
        self.portable("install", ARCHIVE, self.folder)
        with open(ini, "rb") as f:
            self.assertEqual(f.read(), b"Left=1\r\n")
        self.assertTrue(os.path.isfile(os.path.join(self.data, "applications", APP_ID + ".desktop")))
        self.portable("uninstall", self.folder, "--remove-settings")
        self.assertEqual(tree(self.home), self.before)


def owning_packages(paths):
    """For each file path, the Debian package that holds it, under whichever
    of its names (merged /usr or not, through symbolic links or not) dpkg
    knows; None for a file no package holds."""
    names = {}
    for path in paths:
        real = os.path.realpath(path)
        names[path] = {path, real} | {c.replace("/usr/lib/", "/lib/", 1) for c in (path, real)}
    # One query for all: dpkg-query reports what it finds and complains of the rest.
    out = subprocess.run(["dpkg-query", "-S", *sorted(set().union(*names.values()))],
                         capture_output=True, text=True)
    holder = {}
    for line in out.stdout.splitlines():
        packages, _, file = line.partition(": ")
        holder[file] = packages.split(",")[0].split(":")[0].strip()
    return {path: next((holder[n] for n in sorted(names[path]) if n in holder), None)
            for path in paths}


class RuntimeNeedsTest(unittest.TestCase):
    """The libraries the program loads all come with the packages its README
    tells a user of a clean Debian to install."""

    def test_every_library_comes_with_the_named_packages(self):
        scratch = tempfile.mkdtemp(prefix="korvel-needs-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        subprocess.run(["tar", "-xzf", ARCHIVE, "-C", scratch], check=True)
        with open(os.path.join(scratch, "korvel", "README.txt"), encoding="utf-8") as f:
            named = re.search(r"sudo apt install ([^\n]+)", f.read()).group(1).split()
        self.assertIn("qt6-qpa-plugins", named)  # Qt's X11 platform plugin, loaded at run time
        out = subprocess.run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                              "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances",
                              *named], capture_output=True, text=True, check=True)
        brought = {line.strip() for line in out.stdout.splitlines() if not line.startswith(" ")}
        out = subprocess.run(["ldd", os.path.join(scratch, "korvel", "korvel")], capture_output=True,
                             text=True, check=True)
        libraries = re.findall(r"=> (/\S+)", out.stdout)
        self.assertTrue(libraries, out.stdout)
        for library, package in owning_packages(libraries).items():
            self.assertIn(package, brought, library)


if __name__ == "__main__":
    args, argv = case.main(__doc__, PortableFolderTest, RuntimeNeedsTest, program=False,
                           options=[("archive", "the program's .tar.gz")])
    ARCHIVE = args.archive
    unittest.main(argv=argv)
