#!/usr/bin/env python3
"""Draws Korvel's icon MAINICON.png: a window pinned in place by a red check
mark, the program's promise to keep where the window was left.

Run it after changing the drawing; the PNG is kept beside it so that the build
needs no image tools. With a size after the file name it draws the same
picture that many pixels square (the desktop's icon sizes). Standard library
only."""
import struct
import sys
import zlib

SIZE = 128
SS = 4  # samples per pixel along each axis, for smooth edges


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def stroke(points, width):
    def near(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2:
                return True
        return False
    return near


def outlined(shape_outer, shape_inner, edge, fill):
    return [(shape_outer, edge), (shape_inner, fill)]


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


NAVY, SKY, PAPER, AMBER, SLATE, RED, WHITE = map(
    rgb, ["#1b3350", "#2f5d8a", "#f4f1e8", "#e0a526", "#5b6f86", "#d64933", "#ffffff"])

# Painted in order, later over earlier.
LAYERS = (
    [(rounded(4, 4, 124, 124, 22), SKY)]
    + outlined(rounded(18, 24, 110, 100, 8), rounded(22, 28, 106, 96, 5), NAVY, PAPER)
    + outlined(rounded(18, 24, 110, 44, 8), rounded(22, 28, 106, 40, 5), NAVY, AMBER)
    + outlined(rounded(31, 53, 97, 64, 2), rounded(33, 55, 95, 62, 1), SLATE, WHITE)
    + [(rounded(32, 72, 76, 77, 2), SLATE), (rounded(32, 82, 86, 87, 2), SLATE)]
    + outlined(circle(104, 98, 17), circle(104, 98, 13), NAVY, RED)
    + [(stroke([(97, 98), (102, 103), (111, 93)], 4), WHITE)]
)


def pixel(px, py, scale=1.0):
    r = g = b = a = 0
    for sy in range(SS):
        for sx in range(SS):
            x, y = (px + (sx + 0.5) / SS) * scale, (py + (sy + 0.5) / SS) * scale
            colour = None
            for inside, c in LAYERS:
                if inside(x, y):
                    colour = c
            if colour:
                r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
    if not a:
        return (0, 0, 0, 0)
    return (r // a, g // a, b // a, 255 * a // (SS * SS))


def png(rows, size=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "MAINICON.png"
    size = int(sys.argv[2]) if len(sys.argv) > 2 else SIZE
    scale = SIZE / size
    with open(out, "wb") as f:
        f.write(png([[pixel(x, y, scale) for x in range(size)] for y in range(size)], size))
