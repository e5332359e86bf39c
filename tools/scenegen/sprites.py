"""The icons of the front-end screens (content/sprites/NAME.png): white shapes on a clear
ground, tinted by the image that shows them. Drawn here from simple geometry, four by four
samples a pixel for smooth edges; the output depends only on this file.
"""
import math
import struct
import zlib

SIZE = 128
SAMPLES = 4


def png(width, height, rgba_rows):
    """A PNG file (8-bit RGBA) from rows of bytes."""
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(inside, size=SIZE):
    """A white sprite whose coverage at (x, y) in 0..1 (y down) is `inside(x, y)`."""
    rows = []
    n = SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(n):
                y = (py + (sy + 0.5) / n) / size
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    hits += 1 if inside(x, y) else 0
            a = round(255 * hits / (n * n))
            row += [255, 255, 255, a]
        rows.append(row)
    return png(size, size, rows)


# --- shapes (coordinates 0..1, y down) ---

def rounded_rect(x0, y0, x1, y1, r):
    def f(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return f


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def segment(ax, ay, bx, by, r):
    """A thick line with round ends."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return f


def polygon(points):
    def f(x, y):
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside
    return f


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, *holes):
    return lambda x, y: shape(x, y) and not any(h(x, y) for h in holes)


def lock():
    body = rounded_rect(0.2, 0.44, 0.8, 0.9, 0.08)
    shackle = minus(ring(0.5, 0.42, 0.25, 0.15), lambda x, y: y > 0.46)
    legs = union(rounded_rect(0.25, 0.4, 0.35, 0.5, 0.0), rounded_rect(0.65, 0.4, 0.75, 0.5, 0.0))
    keyhole = union(circle(0.5, 0.62, 0.07), polygon([(0.46, 0.64), (0.54, 0.64), (0.57, 0.8), (0.43, 0.8)]))
    return minus(union(body, shackle, legs), keyhole)


def chevron(direction):
    """An arrow head pointing left (-1) or right (+1)."""
    tip = 0.5 + 0.2 * direction
    back = 0.5 - 0.16 * direction
    return union(segment(back, 0.18, tip, 0.5, 0.085), segment(tip, 0.5, back, 0.82, 0.085))


def play():
    return polygon([(0.3, 0.16), (0.84, 0.5), (0.3, 0.84)])


def star():
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 0.44 if k % 2 == 0 else 0.18
        points.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    return polygon(points)


def apps():
    """Four tiles: more games."""
    tiles = [rounded_rect(x, y, x + 0.3, y + 0.3, 0.07) for x in (0.16, 0.54) for y in (0.16, 0.54)]
    return union(*tiles)


def shield():
    outline = polygon([(0.5, 0.1), (0.84, 0.22), (0.8, 0.56), (0.5, 0.92), (0.2, 0.56), (0.16, 0.22)])
    tick = union(segment(0.34, 0.5, 0.46, 0.63, 0.05), segment(0.46, 0.63, 0.68, 0.36, 0.05))
    return minus(outline, tick)


def power():
    arc = minus(ring(0.5, 0.55, 0.34, 0.24), polygon([(0.5, 0.55), (0.28, 0.0), (0.72, 0.0)]))
    return union(arc, segment(0.5, 0.12, 0.5, 0.5, 0.055))


def cross():
    return union(segment(0.25, 0.25, 0.75, 0.75, 0.08), segment(0.75, 0.25, 0.25, 0.75, 0.08))



SPRITES = {
    "Lock": lock,
    "ArrowLeft": lambda: chevron(-1),
    "ArrowRight": lambda: chevron(1),
    "Play": play,
    "Star": star,
    "Apps": apps,
    "Shield": shield,
    "Power": power,
    "Cross": cross,
}


def documents():
    """{name: PNG bytes} of every sprite."""
    return {name: render(shape()) for name, shape in sorted(SPRITES.items())}
