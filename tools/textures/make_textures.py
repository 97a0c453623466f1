#!/usr/bin/env python3
# Writes the sample screen's small textures (flat colours and a two-tone check) as 8-bit RGBA PNGs,
# with the standard library alone: make_textures.py content/game_pack/textures
import os
import struct
import sys
import zlib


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
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def flat(r, g, b, a=255):
    return lambda x, y: (r, g, b, a)


TEXTURES = {
    # name: (width, height, pixel)
    "fs_background": (16, 16, flat(32, 64, 96)),
    "fs_picture": (32, 32, flat(240, 160, 40)),
    "fs_check": (32, 32, lambda x, y: (40, 200, 80, 255) if (x // 8 + y // 8) % 2 == 0 else (200, 40, 160, 255)),
    "fs_white": (8, 8, flat(255, 255, 255)),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, (w, h, pixel) in TEXTURES.items():
        write_png(os.path.join(folder, name + ".png"), w, h, pixel)
