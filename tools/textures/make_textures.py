#!/usr/bin/env python3
# Writes the sample screens' small textures (flat colours, a two-tone check, the menu's button sheets
# and zoom picture) as 8-bit RGBA PNGs with the standard library alone:
# make_textures.py content/game_pack/textures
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


def button_sheet(x, y):
    # 2 x 2 cells: normal (top left), selected (bottom left), pushed (top right), disabled (bottom right).
    cells = {(0, 0): (60, 90, 160), (0, 1): (90, 140, 220), (1, 0): (30, 50, 100), (1, 1): (110, 110, 110)}
    r, g, b = cells[(x // 32, y // 32)]
    if x % 32 in (0, 1, 30, 31) or y % 32 in (0, 1, 30, 31):
        return (min(r + 80, 255), min(g + 80, 255), min(b + 80, 255), 255)
    return (r, g, b, 255)


def check_sheet(x, y):
    # 4 x 2 cells of 32 pixels, as the check box reads them: per cell (column, row) its state and
    # whether it is checked.
    cells = {(0, 0): ("normal", False), (1, 0): ("selected", False), (2, 0): ("pushed", False),
             (3, 0): ("normal", True), (0, 1): ("selected", True), (1, 1): ("pushed", True),
             (2, 1): ("disabled", False), (3, 1): ("disabled", True)}
    state, checked = cells[(x // 32, y // 32)]
    frame = {"normal": (200, 200, 210), "selected": (255, 230, 120), "pushed": (120, 120, 140),
             "disabled": (90, 90, 90)}[state]
    cx, cy = x % 32, y % 32
    if cx < 3 or cx > 28 or cy < 3 or cy > 28:
        return frame + (255,)
    if checked and 9 <= cx <= 22 and 9 <= cy <= 22:
        return (60, 200, 90, 255) if state != "disabled" else (70, 110, 80, 255)
    return (30, 34, 48, 255)


def menu_picture(x, y):
    # A 4 x 3 grid of coloured tiles with a light diagonal stripe in each, so a zoom shows plainly.
    palette = [(200, 60, 60), (60, 160, 70), (60, 90, 200), (220, 180, 50), (150, 70, 170), (50, 170, 180),
               (230, 120, 40), (120, 120, 120), (240, 240, 240), (100, 60, 30), (20, 90, 60), (180, 40, 110)]
    tile = (y // 64) * 4 + x // 64
    if (x % 64 + y % 64) % 32 < 4:
        return (250, 250, 250, 255)
    return palette[tile] + (255,)


def frame_box(x, y):
    # A nine-slice frame: a 6-texel light border round a dark middle.
    if x < 6 or x > 25 or y < 6 or y > 25:
        return (120, 190, 140, 255) if x in (0, 31) or y in (0, 31) else (60, 110, 80, 255)
    return (20, 40, 30, 255)


TEXTURES = {
    # name: (width, height, pixel)
    "fs_background": (16, 16, flat(32, 64, 96)),
    "fs_picture": (32, 32, flat(240, 160, 40)),
    "fs_check": (32, 32, lambda x, y: (40, 200, 80, 255) if (x // 8 + y // 8) % 2 == 0 else (200, 40, 160, 255)),
    "fs_white": (8, 8, flat(255, 255, 255)),
    "menu_button": (64, 64, button_sheet),
    "menu_check": (128, 64, check_sheet),
    "menu_anim": (32, 32, flat(40, 160, 150)),
    "menu_picture": (256, 192, menu_picture),
    "menu_panel": (8, 8, flat(24, 28, 40)),
    "menu_select": (8, 8, flat(250, 200, 60)),
    "menu_frame": (32, 32, frame_box),
    "credits": (8, 8, flat(26, 36, 51)),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, (w, h, pixel) in TEXTURES.items():
        write_png(os.path.join(folder, name + ".png"), w, h, pixel)
