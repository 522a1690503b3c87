#!/usr/bin/env python3
"""Makes a Windows icon from an 8-bit RGBA PNG:  png_to_ico.py IN.png OUT.ico

The icon holds the image as it is (stored as PNG, as Windows Vista and later
read it) and smaller copies at 48, 32 and 16 pixels (32-bit bitmaps, averaged
from the original), so that Windows never has to shrink it itself for the
title bar and the taskbar. Standard library only."""
import struct
import sys

from pngread import read_png

SMALL_SIZES = (48, 32, 16)


def shrink(rows, width, height, size):
    """The image averaged down to size x size, colours weighted by their alpha."""
    out = []
    for y in range(size):
        y0, y1 = y * height // size, max(y * height // size + 1, (y + 1) * height // size)
        row = []
        for x in range(size):
            x0, x1 = x * width // size, max(x * width // size + 1, (x + 1) * width // size)
            r = g = b = a = n = 0
            for sy in range(y0, y1):
                for sx in range(x0, x1):
                    pr, pg, pb, pa = rows[sy][sx]
                    r, g, b, a, n = r + pr * pa, g + pg * pa, b + pb * pa, a + pa, n + 1
            row.append((r // a, g // a, b // a, a // n) if a else (0, 0, 0, 0))
        out.append(row)
    return out


def bitmap_entry(rows, size):
    """An icon image as a 32-bit bitmap: header, bottom-up BGRA, empty AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask = bytes(((size + 31) // 32) * 4 * size)
    return header + pixels + mask


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    png = open(sys.argv[1], "rb").read()
    width, height, rows = read_png(png)
    images = [(width, png)] + [(s, bitmap_entry(shrink(rows, width, height, s), s))
                               for s in SMALL_SIZES if s < width]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in images:
        dim = size if size < 256 else 0  # 0 stands for 256
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    out += b"".join(body for _, body in images)
    with open(sys.argv[2], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
