#!/usr/bin/env python3
# Writes the sample game's splash picture (splash/splash_1024x768.png: a night survey camp drawn in
# flat colour bands, so the file stays small) and the drawn mouse cursor
# (game_pack/textures/cursor_arrow.png), with the standard library alone:
# make_splash.py content
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "textures"))
from make_textures import write_png  # noqa: E402

W, H = 1024, 768
SKY = [(12, 18, 44), (18, 28, 62), (26, 40, 82), (36, 54, 102), (48, 70, 120)]


def hill(x, base, amplitude, period, phase):
    return base + amplitude * math.sin(x / period + phase)


def splash_pixel(x, y):
    # y grows downwards in the file.
    # Moon with a darker crater.
    dx, dy = x - 780, y - 170
    if dx * dx + dy * dy < 70 * 70:
        if (dx + 20) ** 2 + (dy + 15) ** 2 < 14 * 14:
            return (200, 196, 160, 255)
        return (236, 230, 190, 255)
    # Lantern: a post and a warm glass on the near hill.
    if 300 <= x < 306 and 430 <= y < 560:
        return (40, 30, 24, 255)
    lx, ly = x - 303, y - 418
    if abs(lx) < 16 and abs(ly) < 20:
        return (255, 196, 80, 255) if abs(lx) < 11 and abs(ly) < 15 else (60, 44, 30, 255)
    if lx * lx + ly * ly < 60 * 60 and y < 470:
        glow = (255, 170, 60)
        band = SKY[min(len(SKY) - 1, y * len(SKY) // 520)]
        return tuple((a + b) // 2 for a, b in zip(glow, band)) + (255,)
    # Far hills, near hills, ground.
    if y > hill(x, 560, 26, 95.0, 0.4):
        return (22, 40, 30, 255) if y < 700 else (16, 28, 22, 255)
    if y > hill(x, 500, 40, 160.0, 1.9):
        return (30, 52, 56, 255)
    # Stars on a fixed grid.
    if ((x * 73856093) ^ (y * 19349663)) % 1201 == 0 and y < 420:
        return (220, 220, 240, 255)
    return SKY[min(len(SKY) - 1, y * len(SKY) // 520)] + (255,)


def cursor_pixel(x, y):
    # An arrow with its tip at the top-left corner, black outline, transparent elsewhere.
    if x > y or y > 26 or x > 18:
        return (0, 0, 0, 0)
    if y - x > 26 - 18 and x + y > 30:
        return (0, 0, 0, 0)
    edge = x == 0 or x == y or y == 26 or (x + y == 30)
    return (0, 0, 0, 255) if edge else (250, 240, 210, 255)


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else "content"
    os.makedirs(os.path.join(root, "splash"), exist_ok=True)
    os.makedirs(os.path.join(root, "game_pack", "textures"), exist_ok=True)
    write_png(os.path.join(root, "splash", "splash_1024x768.png"), W, H, splash_pixel)
    write_png(os.path.join(root, "game_pack", "textures", "cursor_arrow.png"), 32, 32, cursor_pixel)
