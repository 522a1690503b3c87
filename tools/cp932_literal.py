#!/usr/bin/env python3
"""Prints a C++ string literal holding the code page 932 bytes of each argument.

Our texts are code page 932 bytes in the source; this keeps the escapes exact.
Usage: tools/cp932_literal.py 'ファイル ' ...
"""
import sys

HEX = set("0123456789abcdefABCDEF")


def literal(text: str) -> str:
    out, after_escape = [], False
    for byte in text.encode("cp932"):
        ch = chr(byte)
        if 0x20 <= byte < 0x7F and ch not in '"\\':
            if after_escape and ch in HEX:
                out.append('" "')  # stop the previous \x escape from swallowing this digit
            out.append(ch)
            after_escape = False
        else:
            out.append("\\x%02X" % byte)
            after_escape = True
    return '"' + "".join(out) + '"'


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        print(f"{literal(arg)}  // {arg}")
