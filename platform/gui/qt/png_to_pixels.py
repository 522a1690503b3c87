#!/usr/bin/env python3
"""Stores an 8-bit RGBA PNG as its pixels:  png_to_pixels.py IN.png OUT

OUT holds the width and the height (each 4 bytes, little-endian), then the
rows from the top, 4 bytes a pixel in the order red, green, blue, alpha. The
program makes its icon of these bytes as they are, with no image decoder to
find and run at every start. Standard library only."""
import struct
import sys

from pngread import read_png


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_png(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(struct.pack("<II", width, height))
        f.write(b"".join(bytes(pixel) for row in rows for pixel in row))
    return 0


if __name__ == "__main__":
    sys.exit(main())
