#!/usr/bin/env python3
"""The game's icon: a robot head with glowing eyes over two wheels, on a rounded tile.

Drawn from signed distance functions, so each size is rendered directly and antialiased with
one sample a pixel. Standard library only.

    icon.py OUT_DIR [SIZE...]     writes OUT_DIR/morphbot-SIZE.png (default sizes 256 128 64 48)
"""
import math
import struct
import sys
import zlib
from pathlib import Path


def rounded_box(px, py, cx, cy, half_w, half_h, radius):
    qx = abs(px - cx) - half_w + radius
    qy = abs(py - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hex_color(text):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


NAVY, TEAL = hex_color("16233f"), hex_color("0e5566")
STEEL_TOP, STEEL_BOTTOM = hex_color("e3e8ee"), hex_color("8a96a3")
VISOR, AMBER, GLINT = hex_color("1a1f29"), hex_color("ffb300"), hex_color("ffe9a8")
RED, TYRE, HUB = hex_color("e53935"), hex_color("20242c"), hex_color("aab4bf")


def layers(x, y):
    """(distance, colour) from back to front, in a unit square with y pointing down."""
    yield rounded_box(x, y, 0.5, 0.5, 0.5, 0.5, 0.19), mix(NAVY, TEAL, y)
    yield rounded_box(x, y, 0.5, 0.17, 0.012, 0.07, 0.006), STEEL_BOTTOM  # antenna
    yield circle(x, y, 0.5, 0.12, 0.04), RED
    yield rounded_box(x, y, 0.5, 0.50, 0.30, 0.24, 0.09), mix(STEEL_TOP, STEEL_BOTTOM, (y - 0.26) / 0.48)
    for sx in (0.17, 0.83):  # the ear bolts
        yield rounded_box(x, y, sx, 0.50, 0.04, 0.08, 0.02), STEEL_BOTTOM
    yield rounded_box(x, y, 0.5, 0.47, 0.22, 0.075, 0.07), VISOR
    for ex in (0.38, 0.62):
        yield circle(x, y, ex, 0.47, 0.05), AMBER
        yield circle(x, y, ex - 0.012, 0.458, 0.016), GLINT
    yield rounded_box(x, y, 0.5, 0.63, 0.10, 0.018, 0.018), VISOR  # the mouth grille
    for wx in (0.30, 0.70):
        yield circle(x, y, wx, 0.83, 0.10), TYRE
        yield circle(x, y, wx, 0.83, 0.045), HUB


def render(size):
    rows = []
    pixel = 1.0 / size
    for j in range(size):
        row = bytearray([0])  # PNG filter type: none
        y = (j + 0.5) * pixel
        for i in range(size):
            x = (i + 0.5) * pixel
            r = g = b = a = 0.0
            for distance, colour in layers(x, y):
                coverage = min(1.0, max(0.0, 0.5 - distance / pixel))
                if coverage <= 0:
                    continue
                # "over", premultiplied
                r = colour[0] * coverage + r * (1 - coverage)
                g = colour[1] * coverage + g * (1 - coverage)
                b = colour[2] * coverage + b * (1 - coverage)
                a = coverage + a * (1 - coverage)
            if a > 0:
                r, g, b = r / a, g / a, b / a
            row += bytes(round(min(1.0, max(0.0, c)) * 255) for c in (r, g, b, a))
        rows.append(bytes(row))
    return png(size, size, b"".join(rows))


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in [int(s) for s in argv[2:]] or [256, 128, 64, 48]:
        (out / f"morphbot-{size}.png").write_bytes(render(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
