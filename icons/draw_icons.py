#!/usr/bin/env python3
"""Draws the application icons: stacked stock boxes with an ageing clock, on a blue tile.

Run `python3 icons/draw_icons.py` to rewrite 32x32.png, 128x128.png, 128x128@2x.png and icon.ico
beside this script. Only the standard library is used, so the icons can be redrawn on any machine.
"""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SUPERSAMPLE = 4


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


TILE_TOP = hex_colour("#2563eb")
TILE_BOTTOM = hex_colour("#1e3a8a")
BOX_FACE = hex_colour("#ffffff")
BOX_SHADE = hex_colour("#dbe5ff")
BOX_LINE = hex_colour("#1e3a8a")
BADGE = hex_colour("#f59e0b")
BADGE_RING = hex_colour("#ffffff")
HANDS = hex_colour("#1f2937")


def rounded_rect(x, y, left, top, right, bottom, radius):
    """True when (x, y) lies in the rectangle whose corners are rounded by radius."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


# Boxes of the stack in unit coordinates: (left, top, right, bottom).
BOXES = [
    (0.17, 0.55, 0.49, 0.83),
    (0.51, 0.55, 0.83, 0.83),
    (0.34, 0.27, 0.66, 0.55),
]
BADGE_CENTRE = (0.72, 0.30)
BADGE_RADIUS = 0.17


def shade(x, y):
    """Colour of the unit-square point (x, y), painted from back to front; None is transparent."""
    if not rounded_rect(x, y, 0.03, 0.03, 0.97, 0.97, 0.2):
        return None
    t = (y - 0.03) / 0.94
    colour = tuple(TILE_TOP[i] * (1 - t) + TILE_BOTTOM[i] * t for i in range(4))
    for left, top, right, bottom in BOXES:
        if rounded_rect(x, y, left, top, right, bottom, 0.025):
            inner = rounded_rect(x, y, left + 0.025, top + 0.025, right - 0.025, bottom - 0.025, 0.01)
            colour = (BOX_FACE if y < top + (bottom - top) * 0.42 else BOX_SHADE) if inner else BOX_LINE
            # The tape strip across the lid.
            mid = (left + right) / 2
            if inner and abs(x - mid) < 0.035 and y < top + (bottom - top) * 0.42:
                colour = BOX_SHADE
    bx, by = BADGE_CENTRE
    distance = math.hypot(x - bx, y - by)
    if distance <= BADGE_RADIUS:
        colour = BADGE if distance <= BADGE_RADIUS - 0.03 else BADGE_RING
        hands = min(
            segment_distance(x, y, bx, by, bx, by - 0.09),
            segment_distance(x, y, bx, by, bx + 0.065, by + 0.03),
        )
        if hands <= 0.022:
            colour = HANDS
    return colour


def render(size):
    """RGBA bytes of one icon size, anti-aliased by supersampling each pixel."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    c = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        r += c[0] * c[3]
                        g += c[1] * c[3]
                        b += c[2] * c[3]
                        a += c[3]
            if a > 0:
                row += bytes((round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a / n / n * 255)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """A Windows icon file holding PNG images, which every Windows since Vista reads."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for size, image in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return header + entries + data


def main():
    images = {size: png(render(size), size) for size in (16, 32, 48, 128, 256)}
    (HERE / "32x32.png").write_bytes(images[32])
    (HERE / "128x128.png").write_bytes(images[128])
    (HERE / "128x128@2x.png").write_bytes(images[256])
    (HERE / "icon.ico").write_bytes(ico([(s, images[s]) for s in (16, 32, 48, 256)]))


if __name__ == "__main__":
    main()
