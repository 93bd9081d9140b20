#!/usr/bin/env python3
"""Packs PNG pictures into one Windows icon (.ico) at build time.

Each picture becomes one image of the icon, stored as a 32-bit device-independent bitmap (colour
with alpha, and the 1-bit mask older code still reads), which every Windows version and Wine
draw. Only 8-bit RGBA PNGs without interlacing are read: the program's own pictures are such.

Usage: png_to_ico.py [--sizes N,N,...] OUTPUT.ico PICTURE.png...

With --sizes the one picture given is also resampled to each size (the button pictures: one image
per DPI step, so no size has to be stretched while drawing).
"""
import struct
import sys
import zlib


def read_png(path):
    """The picture's size and its rows of (r, g, b, a) pixels."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"png_to_ico.py: {path}: not a PNG file")
    pos, header, compressed = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type != 6 or interlace:
        sys.exit(f"png_to_ico.py: {path}: only 8-bit RGBA pictures without interlacing are read")
    raw = zlib.decompress(compressed)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            up_left = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def resampled(width, height, rows, size):
    """The picture at size x size, each new pixel the area-weighted mean of the old ones it covers,
    colours weighted by their alpha so transparent pixels lend no colour to the edges."""
    scale_x, scale_y = width / size, height / size
    out = []
    for y in range(size):
        line = bytearray()
        top, bottom = y * scale_y, (y + 1) * scale_y
        for x in range(size):
            left, right = x * scale_x, (x + 1) * scale_x
            total = [0.0, 0.0, 0.0, 0.0]
            area = 0.0
            for sy in range(int(top), min(height, int(-(-bottom // 1)))):
                wy = min(bottom, sy + 1) - max(top, sy)
                for sx in range(int(left), min(width, int(-(-right // 1)))):
                    w = wy * (min(right, sx + 1) - max(left, sx))
                    r, g, b, a = rows[sy][sx * 4:sx * 4 + 4]
                    total[0] += r * a * w
                    total[1] += g * a * w
                    total[2] += b * a * w
                    total[3] += a * w
                    area += w
            alpha = total[3]
            pixel = [round(total[i] / alpha) if alpha else 0 for i in range(3)] + [round(alpha / area)]
            line += bytes(pixel)
        out.append(bytes(line))
    return size, size, out


def bitmap(width, height, rows):
    """An icon image: BITMAPINFOHEADER (height doubled for the mask), BGRA bottom-up, then the mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(
        b"".join(bytes((row[x + 2], row[x + 1], row[x], row[x + 3])) for x in range(0, width * 4, 4))
        for row in reversed(rows))
    mask_stride = ((width + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            if row[x * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main():
    args = sys.argv[1:]
    sizes = []
    if args[:1] == ["--sizes"]:
        sizes = [int(n) for n in args[1].split(",")]
        args = args[2:]
    if len(args) < 2 or (sizes and len(args) != 2):
        sys.exit("usage: png_to_ico.py [--sizes N,N,...] OUTPUT.ico PICTURE.png...")
    images = [read_png(path) for path in args[1:]]
    if sizes:
        source = images[0]
        images = [source if size == source[0] else resampled(*source, size) for size in sizes]
    bodies = [bitmap(*image) for image in images]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (width, height, _), body in zip(images, bodies):
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    with open(args[0], "wb") as f:
        f.write(directory + b"".join(bodies))


if __name__ == "__main__":
    main()
