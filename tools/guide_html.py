#!/usr/bin/env python3
"""Turns the user guide's Markdown (docs/guide/guide.ja.md) into the one HTML
page that ships with Korvel.exe: its pictures carried inside the page as data
URLs, so the page is a single file a browser opens from anywhere, and its
text in UTF-8 with the mark Windows' tools look for.

    guide_html.py GUIDE.md OUT.html

Needs Debian's python3-markdown (Python-Markdown)."""
import base64
import html
import mimetypes
import os
import re
import sys

PAGE = """\ufeff<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ font-family: "Yu Gothic UI", "Meiryo UI", Meiryo, "MS PGothic", sans-serif;
       line-height: 1.7; max-width: 52em; margin: 2em auto; padding: 0 1em; color: #1b1b1b; }}
h1 {{ font-size: 1.6em; border-bottom: 2px solid #0067c0; padding-bottom: .2em; }}
h2 {{ font-size: 1.3em; margin-top: 2em; border-left: 6px solid #0067c0; padding-left: .4em; }}
h3 {{ font-size: 1.1em; margin-top: 1.5em; }}
code {{ font-family: Consolas, "MS Gothic", monospace; background: #f0f0f0; padding: 0 .2em; }}
img {{ max-width: 100%; border: 1px solid #ccc; }}
.toc {{ background: #f6f8fa; border: 1px solid #d0d7de; padding: .5em 1em; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""


def fail(message):
    print(f"guide_html.py: {message}", file=sys.stderr)
    sys.exit(1)


def inline_images(body, base):
    """Each <img src="..."> of a file beside the guide, as a data URL."""

    def data_url(match):
        source = html.unescape(match.group(2))
        path = os.path.normpath(os.path.join(base, source))
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            fail(f"the picture {source}: {e.strerror}")
        kind = mimetypes.guess_type(path)[0] or fail(f"the picture {source}: unknown type")
        return f'{match.group(1)}data:{kind};base64,{base64.b64encode(data).decode("ascii")}"'

    return re.sub(r'(<img[^>]* src=")([^"]+)"', data_url, body)


def main():
    if len(sys.argv) != 3:
        fail("usage: guide_html.py GUIDE.md OUT.html")
    source, out = sys.argv[1:]
    try:
        import markdown
    except ImportError:
        fail("Python-Markdown is missing: apt install python3-markdown (./dev package installs it)")
    try:
        with open(source, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        fail(f"{source}: {e}")
    title = re.search(r"^# (.+)$", text, re.M)
    if not title:
        fail(f"{source} has no title line (# ...)")
    from markdown.extensions.toc import slugify_unicode

    # Anchors keep the headings' Japanese, so each section has a name of its own.
    converter = markdown.Markdown(extensions=["tables", "toc", "sane_lists"], extension_configs={
        "toc": {"title": "目次", "slugify": slugify_unicode}})
    body = inline_images(converter.convert(text), os.path.dirname(os.path.abspath(source)))
    page = PAGE.format(title=html.escape(title.group(1)), body=body)
    # Windows' line ends, for whoever opens the page in Notepad.
    with open(out, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
