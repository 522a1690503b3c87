#!/usr/bin/env python3
"""Writes a C++ header with the code page 932 bytes of the texts in a texts file.

The program's texts are kept readable, as UTF-8, in one texts file per owner
(settings/Messages.txt, platform/Messages.txt, window/FrameTexts.txt); the
build runs this script to turn each into plain C++ constants. A text that code
page 932 cannot hold stops the build with its file and line.

A texts file holds entries of the form

    # comment lines; those right above an entry describe it
    Name = the text, up to the end of the line
    Name(Path) = a text with {Path} filled in by the caller

Spaces around the "=" and at the end of the line are not part of the text. A
text without a {Parameter} becomes `inline constexpr char Name[]`; one with
parameters becomes `inline Text Name(const Text& Parameter, ...)`, which joins
the bytes around each parameter. Each is preceded by its text, quoted, as a comment.

With --utf16 the texts are written as UTF-16 instead, for a window system to
show as they are (`inline constexpr char16_t Name[]`, and `inline
std::u16string Name(std::u16string_view Parameter, ...)`), so that a
parameter may be a character code page 932 does not hold. Each text must
still be one code page 932 holds, as every text of the program is.

Usage: python3 tools/gen_cp932_texts.py [--utf16] --namespace NAME INPUT OUTPUT
"""

import argparse
import pathlib
import re
import sys

ENTRY = re.compile(r"^([A-Z][A-Za-z0-9]*)(?:\(([A-Za-z0-9, ]*)\))?\s*=\s?(.*)$")
PARAMETER = re.compile(r"\{([A-Za-z0-9]+)\}")
HEX = set("0123456789abcdefABCDEF")


class TextsError(Exception):
    pass


def literal(data: bytes) -> str:
    """A C++ string literal of exactly these bytes, printable ASCII kept as is."""
    out, after_escape = [], False
    for byte in data:
        ch = chr(byte)
        if 0x20 <= byte < 0x7F and ch not in '"\\':
            if after_escape and ch in HEX:
                out.append('" "')  # stops the previous \x escape from taking this digit
            out.append(ch)
            after_escape = False
        else:
            out.append("\\x%02X" % byte)
            after_escape = True
    return '"' + "".join(out) + '"'


def literal16(text: str) -> str:
    """A C++ UTF-16 string literal of text, printable ASCII kept as is."""
    out = []
    for ch in text:
        if 0x20 <= ord(ch) < 0x7F and ch not in '"\\':
            out.append(ch)
        else:
            out.append("\\u%04X" % ord(ch))  # texts are code page 932's: no pairs
    return 'u"' + "".join(out) + '"'


def encode(text: str, where: str) -> bytes:
    try:
        data = text.encode("cp932")
    except UnicodeEncodeError as e:
        bad = text[e.start : e.end]
        codes = " ".join(f"U+{ord(c):04X}" for c in bad)
        raise TextsError(f"{where}: {bad!r} ({codes}) has no code page 932 form") from None
    if data.decode("cp932") != text:
        raise TextsError(f"{where}: {text!r} does not come back from code page 932 unchanged")
    if b"\0" in data:
        raise TextsError(f"{where}: a text cannot hold NUL")
    return data


def parse(path: pathlib.Path):
    """The entries of a texts file: (name, parameters, text, comment lines, where)."""
    entries, comment, seen = [], [], set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number}"
        if not line.strip():
            comment = []
            continue
        if line.startswith("#"):
            comment.append(line[1:].strip())
            continue
        match = ENTRY.match(line)
        if not match:
            raise TextsError(f"{where}: expected 'Name = text' or 'Name(Parameter) = text'")
        name, declared, text = match.group(1), match.group(2), match.group(3).rstrip()
        if name in seen:
            raise TextsError(f"{where}: {name} is defined twice")
        seen.add(name)
        parameters = [p.strip() for p in declared.split(",")] if declared else []
        used = PARAMETER.findall(text)
        if sorted(set(used)) != sorted(parameters) or len(used) != len(parameters):
            raise TextsError(f"{where}: {name} declares ({', '.join(parameters)}) but uses "
                             f"{{{'}, {'.join(used)}}}")
        if not text:
            raise TextsError(f"{where}: {name} has no text")
        entries.append((name, parameters, text, comment, where))
        comment = []
    return entries


def render(entries, namespace: str, source: str, utf16: bool = False) -> str:
    lines = [
        f"// Generated from {source} by tools/gen_cp932_texts.py; do not edit.",
        "// Each text is its UTF-16 units; the comment above it shows it." if utf16 else
        "// Each text is its code page 932 bytes; the comment above it shows it.",
        "#pragma once",
        "",
    ]
    lines += ["#include <string>", "#include <string_view>"] if utf16 else [
        '#include "korvel/platform/Text.h"']
    lines += ["", f"namespace {namespace} {{"]
    for name, parameters, text, comment, where in entries:
        lines.append("")
        lines.extend(f"// {c}".rstrip() for c in comment)
        lines.append(f'// "{text}"')
        if utf16:
            encode(text, where)  # a text of the program all the same
            lines.append(render16(name, parameters, text))
            continue
        if not parameters:
            lines.append(f"inline constexpr char {name}[] = {literal(encode(text, where))};")
            continue
        signature = ", ".join(f"const Text& {p}" for p in parameters)
        pieces = []
        for i, piece in enumerate(PARAMETER.split(text)):
            if i % 2:
                pieces.append(piece)
            elif piece:
                pieces.append(f"Text({literal(encode(piece, where))})")
        lines.append(f"inline Text {name}({signature}) {{ return {' + '.join(pieces)}; }}")
    lines.append("")
    lines.append(f"}}  // namespace {namespace}")
    return "\n".join(lines) + "\n"


def render16(name, parameters, text) -> str:
    if not parameters:
        return f"inline constexpr char16_t {name}[] = {literal16(text)};"
    signature = ", ".join(f"std::u16string_view {p}" for p in parameters)
    pieces = []
    for i, piece in enumerate(PARAMETER.split(text)):
        if i % 2:
            pieces.append(f"std::u16string({piece})")
        elif piece:
            pieces.append(f"std::u16string({literal16(piece)})")
    return f"inline std::u16string {name}({signature}) {{ return {' + '.join(pieces)}; }}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--utf16", action="store_true", help="UTF-16 texts rather than bytes")
    parser.add_argument("input", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path)
    args = parser.parse_args()
    try:
        text = render(parse(args.input), args.namespace, args.input.name, args.utf16)
    except TextsError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
