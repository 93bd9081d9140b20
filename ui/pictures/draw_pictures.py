#!/usr/bin/env python3
"""Draws the program's own pictures (the generate button's key, the OK button's check mark and the
program icon) as PNG files.

Run it from this folder after changing a shape; the PNGs it writes are committed beside it.
Only the standard library is used: shapes are point tests, sampled 4 x 4 per pixel for soft edges.
"""
import math
import struct
import zlib

SAMPLES = 4


def write_png(path, size, pixels):
    rows = b"".join(b"\x00" + bytes(c for px in pixels[y * size:(y + 1) * size] for c in px) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def render(size, layers):
    """layers: (inside(x, y) in 0..1 units, (r, g, b)) painted in order, later ones on top."""
    pixels = []
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0.0
            for inside, colour in layers:
                hits = sum(inside((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                           for sx in range(SAMPLES) for sy in range(SAMPLES))
                cover = hits / SAMPLES ** 2
                if cover == 0:
                    continue
                # "over" compositing with premultiplied colour
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                pixels.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                pixels.append((0, 0, 0, 0))
    return pixels


def key(dx=0.0, dy=0.0, scale=1.0, cx=0.5, cy=0.5):
    """A key lying left to right: a ring for the bow, a shaft and two teeth."""
    def inside(x, y):
        x = (x - cx) / scale + 0.5 - dx
        y = (y - cy) / scale + 0.5 - dy
        d = math.hypot(x - 0.28, y - 0.5)
        bow = 0.11 < d < 0.25
        shaft = 0.48 <= x <= 0.97 and 0.44 <= y <= 0.56
        teeth = (0.72 <= x <= 0.80 or 0.86 <= x <= 0.97) and 0.56 <= y <= 0.72
        return bow or shaft or teeth
    return inside


def check_mark(dx=0.0, dy=0.0):
    """A check mark: a short stroke down to the bottom left and a long one up to the top right."""
    def near(x, y, a, b, width):
        ax, ay = a
        bx, by = b
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)) <= width

    def inside(x, y):
        x, y = x - dx, y - dy
        return near(x, y, (0.16, 0.52), (0.40, 0.76), 0.09) or near(x, y, (0.40, 0.76), (0.84, 0.24), 0.09)
    return inside


def rounded_square(margin, radius):
    def inside(x, y):
        qx = max(abs(x - 0.5) - (0.5 - margin - radius), 0)
        qy = max(abs(y - 0.5) - (0.5 - margin - radius), 0)
        return math.hypot(qx, qy) <= radius
    return inside


GOLD = (200, 150, 0)
DARK_GOLD = (120, 80, 0)
GREEN = (0, 150, 0)
DARK_GREEN = (0, 70, 0)
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
MAROON = (128, 0, 0)
BLUE = (0, 0, 200)

# The button's picture: a gold key with a dark edge; disabled, the classic etched look. Drawn at
# each DPI step's size (100 % to 300 %), so that no screen shows it stretched. The edges stay one
# pixel wide at every size.
GENERATE_SIZES = (16, 20, 24, 28, 32, 40, 48)
for size in GENERATE_SIZES:
    edge = 0.5 / size
    write_png(f"generate-{size}.png", size, render(size, [(key(edge, edge), DARK_GOLD), (key(), GOLD)]))
    write_png(f"generate-disabled-{size}.png", size, render(size, [(key(2 * edge, 2 * edge), WHITE), (key(), GREY)]))

# The OK button's picture, the same way; drawn at 48 pixels, the largest DPI step's size, which
# png_to_ico.py scales down to each smaller step.
write_png("ok.png", 48, render(48, [(check_mark(0.03, 0.03), DARK_GREEN), (check_mark(), GREEN)]))
write_png("ok-disabled.png", 48, render(48, [(check_mark(0.05, 0.05), WHITE), (check_mark(), GREY)]))

# The program's icon: a white key on a blue tile with a maroon edge. 128 and 256 pixels are for
# the large views of application menus and software centres, which would otherwise blur a small one.
for size in (16, 32, 48, 128, 256):
    write_png(f"passgen-{size}.png", size, render(size, [
        (rounded_square(0.02, 0.16), MAROON),
        (rounded_square(0.08, 0.12), BLUE),
        (key(scale=0.8), WHITE),
    ]))
