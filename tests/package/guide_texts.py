"""The Windows user guide's page as it ships (guide.html, made from
docs/guide/guide.ja.md by tools/guide_html.py): one self-contained page, and
every text the program can put in an error box, every text of its window and
its settings file, and every message of the installer, word for word as the
program and the installer show them, so that a user who searches the page
for what they see finds it.

The texts are read from where the program's own are kept (platform/Messages.txt,
settings/Messages.txt, window/FrameTexts.txt) and from the installer's source
(packaging/windows/Korvel.wxs), so a new message fails here until the guide
explains it.

    python3 -m package.guide_texts"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GUIDE = os.path.join(ROOT, "docs", "guide", "guide.ja.md")
MESSAGE_SOURCES = [os.path.join(ROOT, "platform", "Messages.txt"),
                   os.path.join(ROOT, "settings", "Messages.txt")]
WINDOW_TEXTS = os.path.join(ROOT, "window", "FrameTexts.txt")
INSTALLER = os.path.join(ROOT, "packaging", "windows", "Korvel.wxs")

# Messages of the libraries that Korvel.exe never shows, each with the reason.
NEVER_SHOWN = {
    # The program reads no line by its index.
    "IndexOutOfRange",
    # The field takes no line break or NUL, and the program writes no other text.
    "LineBreakInLine",
}
# Window texts that are no words a user reads.
NOT_READ = {"PGothic"}  # the font's name


def texts_file(path):
    """{name: text} of a texts file: `Name = text` or `Name(Args) = text`
    lines, # comments and blank lines between them."""
    found = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            match = re.fullmatch(r"(\w+)(?:\([\w, ]*\))? = (.+)", line)
            if not match:
                raise AssertionError(f"{path}:{number}: not a text line: {line!r}")
            found[match.group(1)] = match.group(2)
    return found


def as_shown(message):
    """The message as an error box shows it: with a final period added unless
    its last character sorts at or before "." in code page 932, as the
    program's WithFinalPeriod does."""
    last = message[-1].encode("cp932")[-1]
    return message + "." if last > ord(".") else message


def pattern(text):
    """A pattern of text in which each {Placeholder} (a path, an entry's
    name) stands for some words on the same line."""
    parts = re.split(r"\{\w+\}", text)
    return re.compile(r"[^\n]+?".join(re.escape(part) for part in parts))


class PageText(html.parser.HTMLParser):
    """The words a browser shows of a page: its text without tags, styles or
    entities; each block on a line of its own."""

    def __init__(self):
        super().__init__()
        self.parts, self.skipping = [], False

    def handle_starttag(self, tag, attrs):
        self.skipping = tag in ("style", "script")
        if tag in ("p", "li", "h1", "h2", "h3", "tr", "br"):
            self.parts.append("\n")

    def handle_endtag(self, tag):
        self.skipping = False

    def handle_data(self, data):
        if not self.skipping:
            self.parts.append(data.replace("\r\n", "\n"))


class GuideTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="korvel-guide-")
        cls.page_path = os.path.join(cls.scratch.name, "guide.html")
        made = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "guide_html.py"), GUIDE,
                               cls.page_path], capture_output=True, text=True)
        if made.returncode != 0:
            raise AssertionError(f"guide_html.py failed: {made.stderr}")
        with open(cls.page_path, "rb") as f:
            cls.page = f.read()
        parser = PageText()
        parser.feed(cls.page.decode("utf-8-sig"))
        cls.text = "".join(parser.parts)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def assert_in_guide(self, name, text):
        self.assertTrue(pattern(text).search(self.text), f"{name}: {text!r} is not in the guide")

    def test_is_one_page_in_utf8_with_its_pictures_inside(self):
        self.assertTrue(self.page.startswith(b"\xef\xbb\xbf<!DOCTYPE html>"), self.page[:40])
        self.assertNotIn(b"\n", self.page.replace(b"\r\n", b""), "CR LF line ends only")
        sources = re.findall(rb'<img[^>]* src="([^"]*)"', self.page)
        self.assertEqual(len(sources), 3, "the window, with a long path, and the error box")
        for source in sources:
            self.assertTrue(source.startswith(b"data:image/png;base64,"), source[:60])
        self.assertIn("<title>Korvel（コーヴェル）の使い方</title>", self.page.decode("utf-8-sig"))

    def test_every_error_box_text_is_in_the_guide_as_the_box_shows_it(self):
        messages = {}
        for source in MESSAGE_SOURCES:
            messages.update(texts_file(source))
        self.assertTrue(NEVER_SHOWN <= messages.keys(), NEVER_SHOWN - messages.keys())
        shown = {name: text for name, text in messages.items() if name not in NEVER_SHOWN}
        self.assertGreaterEqual(len(shown), 5)
        for name, text in shown.items():
            self.assert_in_guide(name, as_shown(text))

    def test_every_text_of_the_window_and_the_file_is_in_the_guide(self):
        texts = texts_file(WINDOW_TEXTS)
        self.assertTrue(NOT_READ <= texts.keys(), NOT_READ - texts.keys())
        for name, text in texts.items():
            if name not in NOT_READ:
                self.assert_in_guide(name, text)

    def test_every_message_of_the_installer_is_in_the_guide(self):
        ns = {"w": "http://schemas.microsoft.com/wix/2006/wi"}
        product = ET.parse(INSTALLER).getroot().find("w:Product", ns)
        messages = {"DowngradeErrorMessage":
                    product.find("w:MajorUpgrade", ns).get("DowngradeErrorMessage")}
        for number, condition in enumerate(product.findall("w:Condition", ns), 1):
            messages[f"Condition {number}"] = condition.get("Message")
        # The texts its custom actions show are properties named ...Message.
        for prop in product.findall("w:Property", ns):
            if prop.get("Id").endswith("Message"):
                messages[prop.get("Id")] = prop.get("Value")
        self.assertGreaterEqual(len(messages), 3,
                                "the downgrade, the Windows version and Korvel being open")
        for name, text in messages.items():
            self.assert_in_guide(name, text)


class HelpersTest(unittest.TestCase):
    """The rules the checks above rest on."""

    def test_a_final_period_is_added_as_the_program_adds_it(self):
        for message, shown in [("ストリームへの書き込みエラー", "ストリームへの書き込みエラー."),
                               ("Name 'Left' is not found in parameters.",
                                "Name 'Left' is not found in parameters."),
                               ("ends in a digit 1", "ends in a digit 1."),
                               ("ends in a space ", "ends in a space ")]:
            self.assertEqual(as_shown(message), shown, message)

    def test_a_placeholder_stands_for_words_on_one_line(self):
        for text, guide, found in [
                ("ファイル {Path} は開けません", "ファイル （設定ファイルのパス） は開けません.", True),
                ("ファイル {Path} は開けません", "ファイル は開けません", False),
                ("ファイル {Path} は開けません", "ファイル （パス）\nは開けません", False),
                ("Name '{Name}' is not found", "Name 'Left' is not found", True)]:
            self.assertEqual(bool(pattern(text).search(guide)), found, (text, guide))


if __name__ == "__main__":
    unittest.main()
