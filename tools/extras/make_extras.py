#!/usr/bin/env python3
# Writes the extras room's files with the standard library alone: the eleven wallpapers in their
# three shapes (small 8-bit RGB PNGs) and the two papercraft models (one-page PDFs stored as raw data):
# make_extras.py content
import math
import os
import struct
import sys
import zlib

# Height of every wallpaper picture; the widths give the three shapes.
HEIGHT = 90
SHAPES = {"4x3": 120, "16x9": 160, "16x10": 144}

# Sky and ground colours of the eleven wallpapers.
PALETTES = [
    ((20, 24, 60), (200, 120, 40)), ((40, 10, 50), (230, 80, 120)), ((10, 40, 50), (60, 200, 160)),
    ((60, 20, 10), (240, 190, 60)), ((15, 15, 25), (150, 150, 200)), ((30, 60, 20), (210, 230, 90)),
    ((50, 30, 70), (250, 140, 200)), ((5, 30, 60), (90, 170, 250)), ((70, 40, 20), (250, 220, 150)),
    ((25, 10, 10), (220, 60, 50)), ((10, 50, 40), (240, 240, 240)),
]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def wallpaper(number, width):
    # A sky fading into a glow at the horizon, a skull-like moon whose place moves with the number,
    # and a row of hills; the same drawing stretched to each shape.
    sky, glow = PALETTES[number - 1]
    cx, cy, r = width * (0.2 + 0.06 * (number - 1)), HEIGHT * 0.35, HEIGHT * 0.16

    def pixel(x, y):
        colour = mix(sky, glow, (y / HEIGHT) ** 2)
        dx, dy = (x - cx) / r, (y - cy) / r
        if dx * dx + dy * dy < 1.0:
            eye = (abs(dx) - 0.38) ** 2 + (dy + 0.05) ** 2 < 0.06
            colour = (40, 30, 30) if eye else (235, 230, 210)
        hill = HEIGHT * (0.78 - 0.08 * math.sin(x / width * math.pi * (2 + number % 3)))
        if y > hill:
            colour = mix((10, 10, 16), sky, 0.3)
        return colour

    return pixel


def pdf(title, lines):
    # One A4 page: the title, the folding instructions and the model's net drawn as rectangles.
    text = ["BT /F1 20 Tf 72 780 Td (%s) Tj ET" % title]
    for i, line in enumerate(lines):
        text.append("BT /F1 11 Tf 72 %d Td (%s) Tj ET" % (750 - 16 * i, line))
    net = ["1 w", "150 300 100 100 re S", "250 300 100 100 re S", "350 300 100 100 re S",
           "50 300 100 100 re S", "250 400 100 100 re S", "250 200 100 100 re S"]
    content = "\n".join(text + net).encode("latin-1")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


MODELS = {
    "book_": ("The Lantern Book", ["Cut along the outer lines.", "Fold every inner line towards you.",
                                   "Glue the flaps and let it dry."]),
    "train_": ("The Night Train", ["Cut out the six faces of the carriage.", "Fold along the inner lines.",
                                   "Glue the roof last."]),
}

if __name__ == "__main__":
    content = sys.argv[1] if len(sys.argv) > 1 else "content"
    textures = os.path.join(content, "game_pack", "textures", "wallpapers")
    papers = os.path.join(content, "game_pack", "papercraft")
    os.makedirs(textures, exist_ok=True)
    os.makedirs(papers, exist_ok=True)
    for number in range(1, 12):
        for shape, width in SHAPES.items():
            write_png(os.path.join(textures, "wallpaper_%d_%s.png" % (number, shape)), width, HEIGHT,
                      wallpaper(number, width))
    for name, (title, lines) in MODELS.items():
        with open(os.path.join(papers, name + ".dat"), "wb") as out:
            out.write(pdf(title, lines))
