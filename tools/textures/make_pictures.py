#!/usr/bin/env python3
# Draws the sample game's pictures (the hidden objects, the rooms' furniture, walls and floors, the
# selection rooms' things, the comics page, the map button and the map's badges) as RGBA PNGs with
# transparent surroundings, so a silhouette shows the object's shape. Standard-library Python only:
# make_pictures.py content/game_pack/textures
# Every picture is a list of filled shapes painted in order and sampled 4 x 4 per pixel.
import math
import os
import sys

from make_textures import write_png

SAMPLES = 4


class Shape:
    """A filled region: a test of a point and the box outside which the test is always false."""

    def __init__(self, inside, box):
        self.inside = inside
        self.box = box  # x0, y0, x1, y1

    def __or__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) or b.inside(x, y),
                     (min(a.box[0], b.box[0]), min(a.box[1], b.box[1]), max(a.box[2], b.box[2]),
                      max(a.box[3], b.box[3])))

    def __sub__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) and not b.inside(x, y), a.box)

    def __and__(self, other):
        a, b = self, other
        return Shape(lambda x, y: a.inside(x, y) and b.inside(x, y),
                     (max(a.box[0], b.box[0]), max(a.box[1], b.box[1]), min(a.box[2], b.box[2]),
                      min(a.box[3], b.box[3])))

    def grown(self, d):
        """The shape widened by about d pixels: what an outline of width d is drawn from."""
        steps = [(math.cos(a) * d, math.sin(a) * d) for a in [i * math.pi / 4 for i in range(8)]]
        s = self
        return Shape(lambda x, y: s.inside(x, y) or any(s.inside(x + dx, y + dy) for dx, dy in steps),
                     (s.box[0] - d, s.box[1] - d, s.box[2] + d, s.box[3] + d))


def ellipse(cx, cy, rx, ry):
    return Shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x0, y0, x1, y1):
    return Shape(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, (x0, y0, x1, y1))


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return Shape(inside, (x0, y0, x1, y1))


def poly(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def line(x0, y0, x1, y1, w):
    """A stroke of width w with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1.0
    r = w / 2.0

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= r * r
    return Shape(inside, (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r))


def ring(cx, cy, r0, r1):
    return circle(cx, cy, r1) - circle(cx, cy, r0)


def shaded(rgb, x0, y0, x1, y1, light=0.35, dark=0.35):
    """A colour lit from the upper left of the box: lighter there, darker towards the lower right."""
    w = max(x1 - x0, 1e-6)
    h = max(y1 - y0, 1e-6)

    def colour(x, y):
        t = ((x - x0) / w + (y - y0) / h) / 2.0  # 0 upper left .. 1 lower right
        f = 1.0 + light * (1.0 - 2.0 * t) if t < 0.5 else 1.0 - dark * (2.0 * t - 1.0)
        return tuple(max(0, min(255, int(c * f))) for c in rgb) + (255,)
    return colour


def vertical(top, bottom, y0, y1):
    def colour(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(y1 - y0, 1e-6)))
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return colour


OUTLINE = (30, 22, 16)


class Picture:
    def __init__(self, width, height, background=None):
        self.width = width
        self.height = height
        self.background = background  # a colour function for pixels no shape covers, or transparent
        self.layers = []

    def fill(self, shape, colour):
        if isinstance(colour, tuple):
            rgba = colour if len(colour) == 4 else colour + (255,)
            colour = (lambda c: lambda x, y: c)(rgba)
        self.layers.append((shape, colour))
        return self

    def draw(self, shape, colour, outline=1.5):
        """A shape in its colour over a dark outline of the given width."""
        if outline:
            self.fill(shape.grown(outline), OUTLINE)
        return self.fill(shape, colour)

    def pixel_source(self):
        n = SAMPLES
        offsets = [((i + 0.5) / n, (j + 0.5) / n) for j in range(n) for i in range(n)]
        layers = list(reversed(self.layers))
        background = self.background

        def pixel(px, py):
            live = [(s, c) for s, c in layers
                    if s.box[0] <= px + 1 and px <= s.box[2] and s.box[1] <= py + 1 and py <= s.box[3]]
            r = g = b = a = 0.0
            for ox, oy in offsets:
                x, y = px + ox, py + oy
                rgba = None
                for shape, colour in live:
                    if shape.inside(x, y):
                        rgba = colour(x, y)
                        break
                if rgba is None and background is not None:
                    rgba = background(x, y)
                if rgba is None:
                    continue
                alpha = rgba[3] / 255.0
                r += rgba[0] * alpha
                g += rgba[1] * alpha
                b += rgba[2] * alpha
                a += alpha
            if a == 0:
                return (0, 0, 0, 0)
            return tuple(max(0, min(255, int(v + 0.5))) for v in (r / a, g / a, b / a, 255 * a / len(offsets)))
        return pixel

    def silhouette(self, rgb=(240, 228, 190)):
        """The same picture with every shape in one pale colour: its shadow on the search list's dark strip."""
        copy = Picture(self.width, self.height)
        copy.layers = [(shape, (lambda c: lambda x, y: c)(rgb + (255,))) for shape, _ in self.layers]
        return copy

    def greyed(self):
        """The same picture in greys: an achievement's medal before it is earned."""
        def grey(colour):
            def pixel(x, y):
                r, g, b, a = colour(x, y)
                v = int(0.3 * r + 0.59 * g + 0.11 * b)
                return (v, v, v, a)
            return pixel
        copy = Picture(self.width, self.height, self.background)
        copy.layers = [(shape, grey(colour)) for shape, colour in self.layers]
        return copy

    def shrunk(self, scale, cx, cy):
        """The same picture drawn smaller by scale about the point (cx, cy), which stays where it is."""
        def shape(s):
            box = (cx + (s.box[0] - cx) * scale, cy + (s.box[1] - cy) * scale,
                   cx + (s.box[2] - cx) * scale, cy + (s.box[3] - cy) * scale)
            return Shape(lambda x, y: s.inside(cx + (x - cx) / scale, cy + (y - cy) / scale), box)

        def colour(c):
            return lambda x, y: c(cx + (x - cx) / scale, cy + (y - cy) / scale)
        copy = Picture(self.width, self.height, self.background)
        copy.layers = [(shape(s), colour(c)) for s, c in self.layers]
        return copy

    def save(self, path):
        write_png(path, self.width, self.height, self.pixel_source())


# ---- the hidden objects (pictures at twice their size in the rooms) ----
SMALL = (100, 100)
WIDE = (180, 80)
TALL = (80, 180)

GOLD = (235, 180, 50)
BRASS = (200, 150, 60)
SILVER = (200, 205, 215)
WOOD = (140, 90, 45)
DARK_WOOD = (95, 60, 30)
RED = (200, 50, 45)


def key():
    p = Picture(*WIDE)
    bow = ring(38, 40, 12, 26)
    shaft = rect(60, 33, 160, 47)
    bit = rect(130, 47, 142, 66) | rect(148, 47, 160, 60)
    p.draw(bow | shaft | bit, shaded(GOLD, 10, 10, 170, 70))
    return p


def coin():
    p = Picture(*SMALL)
    p.draw(circle(50, 50, 40), shaded(GOLD, 10, 10, 90, 90))
    p.fill(ring(50, 50, 30, 34), (190, 135, 30))
    p.fill(poly([(50, 30), (56, 45), (72, 46), (59, 56), (64, 72), (50, 62), (36, 72), (41, 56), (28, 46), (44, 45)]),
           (250, 215, 110))
    return p


def feather():
    p = Picture(*TALL)
    vane = poly([(40, 10), (58, 40), (62, 90), (52, 140), (40, 150), (26, 138), (18, 90), (22, 40)])
    p.draw(vane, shaded((235, 235, 245), 18, 10, 62, 150))
    for i in range(6):
        y = 40 + i * 17
        p.fill(line(40, y + 10, 60 - abs(i - 2) * 2, y, 1.5), (170, 170, 195))
        p.fill(line(40, y + 10, 20 + abs(i - 2) * 2, y, 1.5), (170, 170, 195))
    p.draw(line(40, 18, 40, 172, 4), (120, 100, 80), outline=1)
    return p


def cup():
    p = Picture(*SMALL)
    body = poly([(18, 30), (74, 30), (68, 78), (24, 78)])
    handle = ring(76, 50, 9, 16) - rect(55, 30, 72, 80)
    p.draw(handle, (230, 235, 240))
    p.draw(body | ellipse(46, 30, 28, 7), shaded((240, 240, 245), 18, 25, 74, 80))
    p.fill(ellipse(46, 30, 24, 5), (120, 70, 40))
    p.fill(rect(22, 50, 70, 56) & body, (60, 110, 190))
    p.draw(ellipse(46, 84, 34, 7), (225, 228, 235))
    return p


def lamp_base():
    p = Picture(*WIDE)
    foot = ellipse(90, 66, 60, 10) | rect(30, 58, 150, 66)
    column = poly([(80, 10), (100, 10), (106, 58), (74, 58)])
    knob = ellipse(90, 34, 16, 9)
    p.draw(foot | column | knob, shaded(BRASS, 30, 5, 150, 75))
    p.fill(rect(86, 2, 94, 12), (90, 90, 90))
    return p


def lamp_shade():
    p = Picture(*SMALL)
    shade = poly([(34, 18), (66, 18), (90, 78), (10, 78)])
    p.draw(shade, shaded((240, 200, 120), 10, 18, 90, 78))
    p.fill(rect(12, 70, 88, 76) & shade, (200, 110, 60))
    p.fill(rect(33, 20, 67, 26) & shade, (200, 110, 60))
    return p


def clock_face():
    p = Picture(*SMALL)
    p.draw(circle(50, 50, 42), (120, 80, 40))
    p.fill(circle(50, 50, 35), (250, 245, 225))
    for i in range(12):
        a = i * math.pi / 6
        p.fill(line(50 + math.cos(a) * 27, 50 + math.sin(a) * 27, 50 + math.cos(a) * 32, 50 + math.sin(a) * 32,
                    3 if i % 3 == 0 else 1.5), (40, 40, 40))
    p.fill(circle(50, 50, 3), (40, 40, 40))
    return p


def clock_hand():
    p = Picture(*TALL)
    hand = poly([(40, 8), (50, 40), (44, 40), (44, 150), (36, 150), (36, 40), (30, 40)])
    p.draw(hand | circle(40, 158, 12), shaded((60, 60, 70), 28, 8, 52, 170, light=0.8))
    p.fill(circle(40, 158, 4), (200, 170, 80))
    return p


def ring_item():
    p = Picture(*SMALL)
    p.draw(ring(50, 60, 20, 28), shaded(GOLD, 22, 32, 78, 88))
    p.draw(poly([(50, 12), (64, 26), (50, 40), (36, 26)]), shaded((120, 220, 255), 36, 12, 64, 40, light=0.6))
    return p


def vase():
    p = Picture(*TALL)
    body = poly([(28, 12), (52, 12), (48, 30), (66, 70), (68, 110), (58, 150), (48, 168), (32, 168), (22, 150),
                 (12, 110), (14, 70), (32, 30)])
    p.draw(body, shaded((70, 120, 190), 12, 12, 68, 168))
    p.fill(rect(10, 95, 70, 103) & body, (230, 200, 90))
    p.fill(rect(10, 110, 70, 114) & body, (230, 200, 90))
    p.fill(ellipse(40, 12, 13, 4), (40, 70, 120))
    return p


def bell():
    p = Picture(*SMALL)
    body = poly([(50, 14), (66, 22), (72, 50), (86, 76), (14, 76), (28, 50), (34, 22)])
    p.draw(body | rect(10, 72, 90, 80), shaded(BRASS, 10, 14, 90, 80))
    p.draw(ring(50, 12, 3, 7), BRASS, outline=1)
    p.draw(circle(50, 86, 8), (120, 90, 40))
    return p


def boot():
    p = Picture(*WIDE)
    shape = poly([(40, 6), (86, 6), (88, 44), (150, 50), (170, 62), (170, 74), (36, 74), (34, 40)])
    p.draw(shape, shaded((120, 70, 35), 34, 6, 170, 74))
    p.fill(rect(34, 66, 170, 74) & shape, (50, 30, 20))
    p.fill(rect(38, 6, 88, 14), (90, 50, 25))
    for i in range(4):
        p.fill(line(60, 20 + i * 8, 78, 20 + i * 8, 2), (230, 220, 190))
    return p


def comb():
    p = Picture(*WIDE)
    spine = rrect(12, 14, 168, 34, 8)
    teeth = Shape(lambda x, y: 18 <= x <= 162 and 30 <= y <= 70 and (x - 18) % 9 < 5, (18, 30, 162, 70))
    p.draw(spine | teeth, shaded((200, 140, 90), 12, 14, 168, 70))
    return p


def fork():
    p = Picture(*TALL)
    tines = Shape(lambda x, y: 20 <= x <= 60 and 8 <= y <= 60 and (x - 20) % 11 < 5, (20, 8, 60, 60))
    head = poly([(20, 55), (60, 55), (56, 72), (46, 80), (34, 80), (24, 72)])
    handle = rrect(34, 76, 46, 172, 6)
    p.draw(tines | head | handle, shaded(SILVER, 20, 8, 60, 172, light=0.3))
    return p


def mask():
    p = Picture(*SMALL)
    face = ellipse(50, 50, 42, 28) | poly([(10, 40), (30, 20), (50, 30), (70, 20), (90, 40)])
    eyes = ellipse(32, 46, 10, 7) | ellipse(68, 46, 10, 7)
    p.draw(face - eyes, shaded((170, 40, 120), 8, 20, 92, 78))
    p.fill(rect(10, 40, 90, 44) & (face - eyes), (250, 210, 80))
    p.fill(line(88, 38, 98, 20, 3), (90, 60, 30))
    return p


# ---- the selection rooms' things and plates ----
def apple():
    p = Picture(*SMALL)
    p.draw(circle(38, 56, 28) | circle(62, 56, 28), shaded(RED, 10, 28, 90, 84))
    p.draw(line(50, 30, 54, 14, 4), (100, 70, 30), outline=1)
    p.draw(ellipse(64, 20, 12, 6), (70, 160, 60), outline=1)
    return p


def button():
    p = Picture(*SMALL)
    p.draw(circle(50, 50, 36), shaded((80, 120, 200), 14, 14, 86, 86))
    p.fill(ring(50, 50, 26, 29), (50, 80, 150))
    for cx, cy in ((42, 42), (58, 42), (42, 58), (58, 58)):
        p.fill(circle(cx, cy, 5), (30, 40, 70))
    return p


def candle():
    p = Picture(*SMALL)
    p.draw(rect(36, 34, 64, 90), shaded((245, 240, 220), 36, 34, 64, 90))
    p.draw(ellipse(50, 20, 7, 14), (255, 190, 60), outline=1)
    p.fill(ellipse(50, 24, 3, 7), (255, 250, 200))
    p.fill(line(50, 30, 50, 36, 2), (40, 40, 40))
    return p


def dice():
    p = Picture(*SMALL)
    p.draw(rrect(14, 14, 86, 86, 12), shaded((245, 245, 245), 14, 14, 86, 86, light=0.1, dark=0.2))
    for cx, cy in ((32, 32), (50, 50), (68, 68), (68, 32), (32, 68)):
        p.fill(circle(cx, cy, 6), (30, 30, 30))
    return p


def egg():
    p = Picture(*SMALL)
    shape = Shape(lambda x, y: ((x - 50) / (26 + (y - 30) * 0.12)) ** 2 + ((y - 54) / 38) ** 2 <= 1, (14, 14, 86, 94))
    p.draw(shape, shaded((245, 225, 190), 20, 14, 80, 94))
    return p


def flute():
    p = Picture(*SMALL)
    body = line(12, 84, 88, 16, 12)
    p.draw(body, shaded((170, 110, 60), 10, 10, 90, 90))
    for t in (0.35, 0.48, 0.61, 0.74):
        p.fill(circle(12 + 76 * t, 84 - 68 * t, 2.5), (40, 25, 10))
    return p


def glove():
    p = Picture(*SMALL)
    fingers = rrect(28, 12, 38, 50, 5) | rrect(40, 8, 50, 50, 5) | rrect(52, 10, 62, 50, 5) | rrect(64, 18, 73, 52, 4)
    thumb = line(26, 64, 14, 44, 11)
    palm = rrect(26, 40, 74, 80, 10) | rect(30, 78, 70, 92)
    p.draw(fingers | thumb | palm, shaded((190, 60, 50), 12, 8, 76, 92))
    p.fill(rect(30, 84, 70, 92), (240, 220, 200))
    return p


def hat():
    p = Picture(*SMALL)
    p.draw(ellipse(50, 74, 44, 10) | rrect(26, 20, 74, 76, 8), shaded((60, 60, 70), 6, 20, 94, 84, light=0.6))
    p.fill(rect(26, 58, 74, 68), (180, 40, 40))
    return p


def inkpot():
    p = Picture(*SMALL)
    p.draw(rrect(22, 44, 78, 88, 10) | rect(38, 30, 62, 46), shaded((40, 50, 110), 22, 30, 78, 88, light=0.7))
    p.draw(line(60, 34, 84, 6, 4), (230, 230, 230), outline=1)
    return p


def jug():
    p = Picture(*SMALL)
    body = ellipse(46, 60, 28, 30) | poly([(34, 18), (58, 18), (56, 36), (36, 36)]) | poly([(32, 18), (24, 12), (36, 14)])
    handle = ring(74, 56, 8, 14) - rect(50, 30, 66, 90)
    p.draw(handle, (180, 100, 60))
    p.draw(body, shaded((200, 120, 70), 18, 12, 74, 90))
    p.fill(rect(18, 56, 74, 62) & body, (240, 220, 170))
    return p


def kite():
    p = Picture(*SMALL)
    shape = poly([(50, 8), (80, 40), (50, 80), (20, 40)])
    p.draw(shape, (240, 200, 60))
    p.fill(poly([(50, 8), (80, 40), (50, 40)]), (220, 70, 60))
    p.fill(poly([(20, 40), (50, 40), (50, 80)]), (220, 70, 60))
    p.fill(line(50, 80, 60, 96, 2) | line(60, 96, 48, 100, 2), (60, 60, 60))
    return p


def leaf():
    p = Picture(*SMALL)
    shape = Shape(lambda x, y: abs((x - y)) / math.sqrt(2) <= 20 * math.sin(max(0.0, min(math.pi, (x + y - 30) / 140 * math.pi))),
                  (10, 10, 90, 90))
    p.draw(shape, shaded((90, 170, 60), 10, 10, 90, 90))
    p.fill(line(20, 20, 82, 82, 2), (50, 110, 40))
    return p


def mitten():
    p = Picture(*SMALL)
    shape = rrect(30, 14, 72, 80, 20) | line(32, 60, 16, 38, 14) | rect(32, 72, 70, 92)
    p.draw(shape, shaded((70, 150, 200), 10, 14, 72, 92))
    p.fill(rect(32, 80, 70, 92), (240, 240, 240))
    p.fill(rect(30, 44, 72, 50) & shape, (240, 240, 240))
    return p


def nut():
    p = Picture(*SMALL)
    p.draw(ellipse(50, 60, 30, 30), shaded((170, 110, 60), 20, 30, 80, 90))
    p.draw(ellipse(50, 34, 32, 14), shaded((110, 75, 40), 18, 20, 82, 48))
    p.draw(line(50, 22, 54, 10, 4), (90, 60, 30), outline=1)
    return p


def onion():
    p = Picture(*SMALL)
    body = Shape(lambda x, y: ((x - 50) / 32) ** 2 + ((y - 60) / (30 if y > 60 else 34)) ** 2 <= 1
                 or (abs(x - 50) < (60 - y) * 0.35 and 14 <= y <= 60), (18, 14, 82, 90))
    p.draw(body, shaded((200, 150, 90), 18, 14, 82, 90))
    for dx in (-14, 0, 14):
        p.fill(line(50 + dx * 0.3, 30, 50 + dx, 86, 1.5) & body, (160, 110, 60))
    p.fill(line(46, 90, 54, 90, 3), (230, 220, 200))
    return p


def pear():
    p = Picture(*SMALL)
    p.draw(circle(50, 66, 26) | circle(50, 36, 15) | poly([(36, 40), (64, 40), (74, 64), (26, 64)]),
           shaded((170, 200, 60), 24, 20, 76, 92))
    p.draw(line(50, 22, 54, 8, 4), (100, 70, 30), outline=1)
    return p


def plate():
    p = Picture(260, 120)
    p.draw(ellipse(130, 60, 124, 54), shaded((240, 240, 250), 6, 6, 254, 114, light=0.05, dark=0.15))
    p.fill(ellipse(130, 60, 100, 42) - ellipse(130, 60, 94, 38), (60, 90, 170))
    for i in range(8):
        a = i * math.pi / 4
        p.fill(ellipse(130 + math.cos(a) * 62, 60 + math.sin(a) * 24, 10, 6), (200, 70, 80))
    p.fill(circle(130, 60, 10), (240, 190, 60))
    return p



# ---- the locations' furniture (pictures at their size in the rooms, small ones at twice it) ----
def loc_chest():
    p = Picture(200, 130)
    body = rect(6, 10, 194, 124)
    p.draw(body, shaded(WOOD, 6, 10, 194, 124), outline=2)
    for y in range(30, 124, 24):
        p.fill(line(8, y, 192, y, 1.5), DARK_WOOD)
    for x in (30, 170):
        p.fill(rect(x - 7, 10, x + 7, 124), shaded((150, 150, 160), x - 7, 10, x + 7, 124))
    p.draw(rrect(88, 18, 112, 50, 4), shaded(GOLD, 88, 18, 112, 50), outline=1)
    p.fill(circle(100, 30, 3.5) | rect(98.5, 30, 101.5, 42), (40, 30, 20))
    return p


def loc_chest_lid():
    p = Picture(200, 30)
    lid = rrect(2, 2, 198, 28, 10)
    p.draw(lid, shaded(DARK_WOOD, 2, 2, 198, 28, light=0.5), outline=1.5)
    for x in (30, 170):
        p.fill(rect(x - 7, 2, x + 7, 28) & lid, (150, 150, 160))
    return p


def loc_treasure():
    """What the open chest holds: a heap of gold coins with a red and a blue gem and a string of pearls."""
    p = Picture(240, 100)
    heap = ellipse(120, 96, 112, 60) & rect(0, 0, 240, 96)
    p.draw(heap, shaded(GOLD, 8, 36, 232, 96, light=0.3, dark=0.3), outline=2)
    for cx, cy in ((48, 78), (80, 60), (118, 48), (156, 58), (192, 78), (100, 82), (140, 80), (66, 88), (176, 90)):
        p.draw(ellipse(cx, cy, 15, 8), shaded((250, 205, 80), cx - 15, cy - 8, cx + 15, cy + 8), outline=1)
        p.fill(ellipse(cx, cy, 9, 4.5) - ellipse(cx, cy, 7, 3), (190, 135, 30))
    p.draw(poly([(112, 14), (128, 28), (112, 46), (96, 28)]), shaded(RED, 96, 14, 128, 46, light=0.6), outline=1.5)
    p.fill(poly([(112, 18), (120, 28), (112, 28)]), (255, 170, 160))
    p.draw(circle(166, 36, 11), shaded((60, 110, 210), 155, 25, 177, 47, light=0.6), outline=1.5)
    p.fill(circle(162, 32, 3), (200, 220, 255))
    for i in range(9):
        t = i / 8.0
        x = 30 + t * 60
        p.draw(circle(x, 58 - math.sin(t * math.pi) * 22, 4.5), (245, 240, 230), outline=1)
    return p


def framed(width, height, canvas):
    """A gilt frame round a canvas drawn by the given function into the picture."""
    p = Picture(width, height)
    p.draw(rect(2, 2, width - 2, height - 2), shaded(GOLD, 0, 0, width, height, light=0.2, dark=0.4), outline=2)
    p.fill(rect(12, 12, width - 12, height - 12), (110, 80, 30))
    canvas(p, 15, 15, width - 15, height - 15)
    return p


def landscape(p, x0, y0, x1, y1):
    h = y1 - y0
    p.fill(rect(x0, y0, x1, y1), vertical((120, 170, 230), (200, 225, 245), y0, y0 + h * 0.6))
    p.fill(circle(x1 - 30, y0 + 22, 10), (255, 230, 120))
    p.fill(poly([(x0, y0 + h * 0.7), (x0 + 40, y0 + h * 0.3), (x0 + 80, y0 + h * 0.65), (x0 + 110, y0 + h * 0.4),
                 (x1, y0 + h * 0.7), (x1, y1), (x0, y1)]), (110, 130, 150))
    p.fill(rect(x0, y0 + h * 0.72, x1, y1), (90, 150, 70))


def maze_canvas(p, x0, y0, x1, y1):
    p.fill(rect(x0, y0, x1, y1), (230, 220, 190))
    walls = [(0, 0, 8, 0), (8, 0, 8, 6), (0, 6, 8, 6), (0, 0, 0, 6), (2, 0, 2, 4), (4, 2, 4, 6), (6, 0, 6, 4),
             (2, 4, 4, 4), (6, 2, 8, 2)]
    sx = (x1 - x0 - 10) / 8.0
    sy = (y1 - y0 - 10) / 6.0
    for a, b, c, d in walls:
        p.fill(line(x0 + 5 + a * sx, y0 + 5 + b * sy, x0 + 5 + c * sx, y0 + 5 + d * sy, 3), (60, 90, 60))
    p.fill(circle(x0 + 5 + sx, y0 + 5 + 5 * sy, 4), (200, 50, 40))


def chart_canvas(p, x0, y0, x1, y1):
    p.fill(rect(x0, y0, x1, y1), (90, 150, 200))
    p.fill(ellipse(x0 + 45, y0 + 50, 30, 22) | ellipse(x0 + 70, y0 + 40, 20, 14), (220, 200, 140))
    p.fill(ellipse(x1 - 35, y1 - 25, 20, 12), (220, 200, 140))
    for i in range(4):
        p.fill(line(x0 + 75 + i * 10, y0 + 60 + i * 6, x0 + 80 + i * 10, y0 + 62 + i * 6, 2), (200, 40, 40))
    p.fill(line(x1 - 28, y0 + 8, x1 - 28, y0 + 28, 1.5) | line(x1 - 38, y0 + 18, x1 - 18, y0 + 18, 1.5),
           (250, 250, 250))


def loc_door():
    p = Picture(140, 300)
    p.draw(rect(4, 4, 136, 300), shaded((120, 75, 40), 4, 4, 136, 300), outline=2)
    for x0, y0, x1, y1 in ((18, 20, 122, 130), (18, 150, 122, 280)):
        p.fill(rect(x0, y0, x1, y1), (95, 58, 30))
        p.fill(rect(x0 + 6, y0 + 6, x1 - 6, y1 - 6), shaded((130, 82, 45), x0, y0, x1, y1))
    p.draw(circle(112, 150, 8), shaded(GOLD, 104, 142, 120, 158), outline=1)
    p.fill(rect(108, 162, 116, 176), (60, 45, 30))
    return p


def loc_lamp():
    p = Picture(120, 300)
    p.draw(ellipse(60, 288, 40, 9) | rect(54, 110, 66, 288), shaded((90, 90, 100), 20, 110, 100, 298))
    glass = ellipse(60, 70, 34, 44)
    p.draw(glass, shaded((255, 240, 170), 26, 26, 94, 114, light=0.1, dark=0.3))
    p.fill(ellipse(60, 80, 10, 18), (255, 200, 80))
    p.draw(poly([(24, 30), (96, 30), (80, 10), (40, 10)]), (70, 70, 80))
    p.draw(rect(30, 108, 90, 120), (70, 70, 80))
    return p


def loc_well():
    p = Picture(180, 120)
    wall = rect(14, 52, 166, 118) | ellipse(90, 52, 76, 14)
    p.draw(wall, (150, 150, 160), outline=2)
    for row in range(4):
        y = 60 + row * 15
        off = 0 if row % 2 == 0 else 12
        for x in range(16 + off, 166, 24):
            p.fill(rrect(x, y, x + 20, y + 12, 3) & wall, shaded((170, 170, 178), x, y, x + 20, y + 12))
    p.fill(ellipse(90, 52, 66, 10), (30, 40, 55))
    p.draw(rect(20, 4, 28, 54) | rect(152, 4, 160, 54), WOOD, outline=1)
    p.draw(rect(14, 2, 166, 10), DARK_WOOD, outline=1)
    p.fill(line(90, 10, 90, 34, 1.5), (80, 70, 60))
    p.draw(poly([(80, 34), (100, 34), (97, 48), (83, 48)]), (120, 80, 40), outline=1)
    return p


def loc_bird():
    p = Picture(100, 80)
    body = ellipse(46, 46, 30, 20) | circle(72, 30, 14) | poly([(18, 40), (2, 30), (6, 48), (20, 52)])
    p.draw(body, shaded((60, 90, 200), 4, 16, 86, 66))
    p.fill(ellipse(42, 46, 16, 10), (90, 130, 230))
    p.draw(poly([(84, 28), (98, 32), (84, 36)]), (250, 180, 40), outline=1)
    p.fill(circle(75, 27, 3), (10, 10, 10))
    p.fill(line(40, 64, 38, 76, 2.5) | line(52, 64, 54, 76, 2.5), (230, 150, 40))
    return p


def loc_stones():
    p = Picture(120, 300)
    for cx, cy, rx, ry, c in ((60, 262, 52, 32, (130, 125, 120)), (56, 205, 42, 26, (150, 140, 128)),
                               (64, 157, 34, 22, (120, 118, 125)), (58, 117, 26, 18, (160, 150, 135)),
                               (60, 86, 18, 13, (140, 135, 130))):
        p.draw(ellipse(cx, cy, rx, ry), shaded(c, cx - rx, cy - ry, cx + rx, cy + ry))
    return p


def loc_statue():
    p = Picture(120, 300)
    stone = (200, 195, 185)
    p.draw(rect(14, 240, 106, 298) | rect(24, 228, 96, 242), shaded((160, 155, 150), 14, 228, 106, 298))
    figure = (circle(60, 40, 18) | rrect(40, 60, 80, 150, 14) | line(42, 70, 24, 130, 12) | line(78, 70, 100, 30, 12)
              | line(50, 145, 48, 226, 14) | line(70, 145, 72, 226, 14))
    p.draw(figure, shaded(stone, 20, 20, 100, 228))
    return p


def loc_hatch():
    p = Picture(180, 180)
    p.draw(rect(8, 8, 172, 172), shaded((130, 85, 45), 8, 8, 172, 172), outline=3)
    for x in (48, 90, 132):
        p.fill(line(x, 10, x, 170, 2), DARK_WOOD)
    for y in (30, 150):
        p.fill(rect(10, y - 7, 170, y + 7), shaded((110, 110, 120), 10, y - 7, 170, y + 7))
    p.draw(ring(90, 92, 12, 18), (90, 90, 100))
    return p


def loc_jetty():
    p = Picture(180, 180)
    p.fill(rrect(0, 0, 180, 180, 20), vertical((70, 130, 200), (40, 90, 160), 0, 180))
    for i in range(5):
        p.fill(line(10 + i * 35, 40 + (i % 2) * 70, 30 + i * 35, 40 + (i % 2) * 70, 3), (160, 200, 240))
    deck = poly([(60, 0), (120, 0), (130, 180), (50, 180)])
    p.draw(deck, shaded((170, 120, 70), 50, 0, 130, 180))
    for y in range(20, 180, 22):
        p.fill(line(56, y, 126, y, 2) & deck, DARK_WOOD)
    return p


def loc_latch():
    p = Picture(180, 180)
    p.draw(rrect(20, 60, 160, 120, 10), shaded(SILVER, 20, 60, 160, 120), outline=2)
    p.draw(rrect(60, 40, 120, 140, 8), shaded((150, 150, 160), 60, 40, 120, 140), outline=2)
    for cx, cy in ((40, 90), (140, 90), (90, 56), (90, 124)):
        p.fill(circle(cx, cy, 5), (80, 80, 90))
    return p


def wall(x, y):
    # Wallpaper in light greys (the room's colour tints it): soft stripes, a rail, a panelled dado.
    row = y
    if row < 6:
        v = 200
    elif row < 8:
        v = 170
    elif row < 118:
        v = 252 if int(x) % 16 < 8 else 242
        if int(x) % 16 in (0, 8):
            v = 234
    elif row < 121:
        v = 185
    else:
        cell = int(x) % 32
        v = 232 if cell in (0, 1, 30, 31) else 248
    return (v, v, v, 255)


def loc_room():
    p = Picture(256, 192, background=wall)
    return p


def hedge(x, y):
    # Leaves in light greys for a garden wall (the yard's colour tints it green).
    v = 242 + int(10 * math.sin(x * 0.9) * math.sin(y * 1.1)) - int(6 * math.sin(x * 0.23 + y * 0.31))
    if y > 140:
        v -= int((y - 140) * 0.6)
    return (v, v, v, 255)


def loc_hedge():
    return Picture(256, 192, background=hedge)


def planks(x, y):
    board = int(y) // 20
    v = 235 + (board * 37 % 5) * 4
    if int(y) % 20 in (0, 19):
        v = 170
    elif (int(x) + board * 97) % 128 in (0, 1):
        v = 180
    v -= int(4 * math.sin(x * 0.21 + board))
    return (v, v, v, 255)


def loc_floor():
    return Picture(512, 100, background=planks)


def cobbles(x, y):
    row = int(y) // 16
    cx = (int(x) + (row % 2) * 12) % 24
    cy = int(y) % 16
    edge = min(cx, 23 - cx, cy * 1.5, (15 - cy) * 1.5)
    v = 180 if edge < 1.5 else 232 + ((int(x) // 24 + row * 7) % 4) * 5
    return (v, v, v, 255)


def loc_ground():
    return Picture(512, 100, background=cobbles)


LOCATIONS = {
    "loc_chest": loc_chest, "loc_chest_lid": loc_chest_lid, "loc_treasure": loc_treasure,
    "loc_picture": lambda: framed(170, 120, landscape), "loc_maze_picture": lambda: framed(170, 120, maze_canvas),
    "loc_chart": lambda: framed(170, 120, chart_canvas),
    "loc_door": loc_door, "loc_lamp": loc_lamp, "loc_well": loc_well, "loc_bird": loc_bird,
    "loc_stones": loc_stones, "loc_statue": loc_statue, "loc_hatch": loc_hatch, "loc_jetty": loc_jetty,
    "loc_latch": loc_latch, "loc_room": loc_room, "loc_hedge": loc_hedge, "loc_floor": loc_floor,
    "loc_ground": loc_ground,
}


# ---- the skulls, the yard's board tables, the panel's map button, the travel map's badges and the
# second comics page ----
def skull():
    p = Picture(72, 72)
    head = circle(36, 30, 24) | rrect(22, 40, 50, 64, 6)
    holes = ellipse(27, 32, 7, 8) | ellipse(45, 32, 7, 8) | poly([(36, 40), (40, 48), (32, 48)])
    p.draw(head - holes, shaded((250, 250, 245), 12, 6, 60, 64, light=0.05, dark=0.25))
    for x in (29, 36, 43):
        p.fill(line(x, 54, x, 63, 1.5), (120, 115, 105))
    return p


def board_table():
    # Light greys: the yard's colour for each board tints it.
    p = Picture(220, 140)
    p.draw(rect(30, 70, 44, 136) | rect(176, 70, 190, 136), (150, 150, 150))
    top = poly([(24, 20), (196, 20), (214, 78), (6, 78)])
    p.draw(top, shaded((235, 235, 235), 6, 20, 214, 78, light=0.05, dark=0.2))
    cells = Shape(lambda x, y: 34 <= y <= 72 and abs(x - 110) <= 60 + (y - 34) * 0.45
                  and (int((x - 110) / (12 + (y - 34) * 0.1)) + int((y - 34) / 9.5)) % 2 == 0, (40, 34, 180, 72))
    p.fill(cells & top, (120, 120, 120))
    return p


def map_button():
    p = Picture(120, 120)
    sheet = poly([(10, 24), (40, 12), (80, 24), (110, 12), (110, 96), (80, 108), (40, 96), (10, 108)])
    p.draw(sheet, shaded((235, 215, 160), 10, 12, 110, 108), outline=2.5)
    p.fill(poly([(40, 12), (80, 24), (80, 108), (40, 96)]), (215, 190, 135))
    p.fill(ellipse(34, 50, 16, 12) | ellipse(86, 74, 14, 10), (120, 170, 90))
    for i in range(5):
        p.fill(line(30 + i * 12, 80 - i * 3, 36 + i * 12, 78 - i * 3, 2.5), (190, 50, 40))
    p.fill(line(88, 36, 100, 48, 4) | line(100, 36, 88, 48, 4), (190, 50, 40))
    return p


def map_badge(rgb, sign):
    # A round badge for a corner of a travel-map place, its sign in white.
    p = Picture(64, 64)
    p.draw(circle(32, 32, 28), shaded(rgb, 4, 4, 60, 60, light=0.2, dark=0.25), outline=2.5)
    p.draw(sign, (255, 255, 250), outline=1.5)
    return p


def map_new():
    # A place not yet visited: a question mark on blue.
    mark = (ring(32, 24, 5, 12) & Shape(lambda x, y: y <= 26 or x >= 32, (20, 12, 44, 36))) \
        | line(37, 34, 32, 40, 6) | rect(29, 39, 35, 44)
    return map_badge((60, 100, 210), mark | circle(32, 51, 4))


def map_task():
    # A place with something to do: an exclamation mark on orange.
    return map_badge((235, 120, 30), line(32, 14, 32, 38, 8) | circle(32, 50, 5))


def comics_lantern_dark():
    # "The lantern went dark": the keeper's tower unlit on its hill over the winter valley at night.
    def sky(x, y):
        return vertical((10, 14, 40), (40, 50, 90), 0, 260)(x, y)
    p = Picture(512, 384, background=sky)
    for i in range(40):
        sx, sy = (i * 97) % 512, (i * 53) % 220
        p.fill(circle(sx + 0.5, sy + 0.5, 1.2 if i % 3 else 1.8), (230, 230, 250))
    p.fill(circle(420, 70, 26) - circle(432, 62, 24), (240, 240, 210))
    p.fill(poly([(0, 260), (90, 200), (170, 230), (260, 150), (330, 200), (420, 170), (512, 230), (512, 384), (0, 384)]),
           (60, 70, 100))
    p.fill(poly([(0, 320), (140, 280), (300, 300), (512, 270), (512, 384), (0, 384)]), (200, 210, 230))
    tower = rect(246, 70, 274, 156) | poly([(240, 70), (280, 70), (260, 48)])
    p.draw(tower, (70, 65, 75), outline=2)
    p.fill(rect(252, 78, 268, 96), (30, 30, 40))
    for x, y in ((60, 300), (120, 292), (380, 286), (450, 292)):
        p.draw(rect(x, y, x + 22, y + 16) | poly([(x - 4, y), (x + 26, y), (x + 11, y - 12)]), (90, 70, 60), outline=1)
        p.fill(rect(x + 8, y + 6, x + 14, y + 12), (40, 40, 50))
    return p


MORE = {"ach_skull": skull, "board_table": board_table, "panel_map": map_button, "comics_dark": comics_lantern_dark,
        "map_new": map_new, "map_task": map_task}


# ---- the inventory pictures (128 x 128 for the strip's 64 x 64 places): each object covers the middle
# of its place in its main colour, where the panel's tests look for it ----
def inv_key():
    p = Picture(128, 128)
    bow = ring(34, 34, 9, 26)
    shaft = line(46, 46, 112, 112, 22)
    bits = line(84, 108, 100, 92, 14) | line(96, 120, 112, 104, 14)
    p.draw(bow | shaft | bits, shaded((240, 160, 40), 8, 8, 120, 120, light=0.15, dark=0.15), outline=2.5)
    return p


def inv_rope():
    p = Picture(128, 128)
    for r, c in ((50, (170, 120, 70)), (38, (150, 100, 55)), (26, (170, 120, 70)), (14, (150, 100, 55))):
        p.draw(circle(64, 64, r), c, outline=1.5)
    p.draw(line(100, 86, 122, 118, 9), (170, 120, 70), outline=1.5)
    return p


def inv_lamp():
    p = Picture(128, 128)
    p.draw(rect(40, 102, 88, 116) | rect(40, 14, 88, 24), (90, 90, 100), outline=2)
    p.draw(rrect(34, 22, 94, 104, 18), shaded((250, 200, 60), 34, 22, 94, 104, light=0.05, dark=0.1), outline=2.5)
    p.fill(line(64, 10, 64, 2, 4) | ring(64, 8, 3, 6), (90, 90, 100))
    return p


def inv_coin():
    p = Picture(128, 128)
    p.draw(circle(64, 64, 54), shaded((40, 160, 150), 10, 10, 118, 118, light=0.15, dark=0.2), outline=2.5)
    p.fill(ring(64, 64, 42, 46), (25, 110, 105))
    p.fill(ring(64, 64, 8, 12), (25, 110, 105))
    return p


def inv_gem():
    p = Picture(128, 128)
    gem = poly([(34, 20), (94, 20), (120, 48), (64, 116), (8, 48)])
    p.draw(gem, (60, 90, 160), outline=2.5)
    p.fill(poly([(34, 20), (94, 20), (84, 48), (44, 48)]), (120, 150, 220))
    p.fill(poly([(94, 20), (120, 48), (84, 48)]), (80, 110, 190))
    p.fill(poly([(84, 48), (120, 48), (64, 116)]), (40, 60, 120))
    return p


def inv_map_piece():
    p = Picture(128, 128)
    piece = poly([(12, 14), (110, 10), (118, 40), (104, 62), (116, 96), (100, 118), (20, 114), (8, 80), (18, 50)])
    p.draw(piece, shaded((235, 215, 160), 8, 10, 118, 118, light=0.1, dark=0.2), outline=2.5)
    p.fill(ellipse(44, 50, 22, 16) & piece, (120, 170, 90))
    for i in range(4):
        p.fill(line(50 + i * 12, 70 + i * 6, 56 + i * 12, 73 + i * 6, 3), (190, 50, 40))
    p.fill(line(88, 86, 100, 98, 4) | line(100, 86, 88, 98, 4), (190, 50, 40))
    return p


def inv_feather():
    p = Picture(128, 128)
    vane = poly([(108, 14), (100, 50), (72, 86), (36, 104), (28, 92), (44, 60), (76, 28)])
    p.draw(vane, shaded((235, 235, 245), 28, 14, 108, 104), outline=2)
    p.draw(line(112, 10, 18, 118, 4), (120, 100, 80), outline=1)
    return p


def inv_candle():
    p = Picture(128, 128)
    p.draw(ellipse(64, 112, 40, 10), (170, 150, 120), outline=2)
    p.draw(rect(46, 40, 82, 110), shaded((245, 240, 220), 46, 40, 82, 110), outline=2)
    p.draw(ellipse(64, 24, 9, 16), (255, 190, 60), outline=1.5)
    p.fill(line(64, 34, 64, 42, 2.5), (40, 40, 40))
    return p


# The strip writes an item's count ("2/3") across the bottom right of its place, over the lower fifth
# of the picture: each object is drawn at three quarters of its size under the middle of the top
# edge, which leaves that band to the count, on the place's plain ground.
INVENTORY = {name: (lambda make: lambda: make().shrunk(0.75, 64, 4))(make)
             for name, make in (("inv_key", inv_key), ("inv_rope", inv_rope), ("inv_lamp", inv_lamp),
                                ("inv_coin", inv_coin), ("inv_gem", inv_gem), ("inv_map_piece", inv_map_piece),
                                ("inv_feather", inv_feather), ("inv_candle", inv_candle))}

ITEMS = {
    "ho_key": key, "ho_coin": coin, "ho_feather": feather, "ho_cup": cup,
    "ho_lamp_base": lamp_base, "ho_lamp_shade": lamp_shade, "ho_clock_face": clock_face,
    "ho_clock_hand": clock_hand, "ho_ring": ring_item,
    "ho_vase": vase, "ho_bell": bell, "ho_boot": boot, "ho_comb": comb, "ho_fork": fork, "ho_mask": mask,
    "ho_apple": apple, "ho_button": button, "ho_candle": candle, "ho_dice": dice, "ho_egg": egg,
    "ho_flute": flute, "ho_glove": glove, "ho_hat": hat, "ho_inkpot": inkpot, "ho_jug": jug, "ho_kite": kite,
    "ho_leaf": leaf, "ho_mitten": mitten, "ho_nut": nut, "ho_onion": onion, "ho_pear": pear,
    "ho_plate": plate,
}

# The silhouette room's items also have their shadows, as its search list shows them (pale on the dark strip).
SHADOWS = {"sh_" + name[3:]: (lambda make: lambda: make().silhouette())(ITEMS[name])
           for name in ("ho_vase", "ho_bell", "ho_boot", "ho_comb", "ho_fork", "ho_mask")}

# ---- the selection rooms' tray, the hint marks, the panel's hint button, the trail's spark and the
# achievements' medals ----
def tray():
    # The selection rooms' tray for the things found there (780 x 72 in the rooms).
    p = Picture(390, 36)
    p.draw(rrect(2, 3, 388, 33, 8), shaded(WOOD, 2, 3, 388, 33, light=0.2, dark=0.25), outline=2)
    floor = rrect(10, 8, 380, 28, 5)
    p.fill(floor, vertical((120, 76, 38), (165, 112, 60), 8, 28))
    p.fill(line(12, 18, 378, 18, 1.2) & floor, (105, 66, 32))
    for x in (5, 385):
        p.fill(rrect(x - 1.5, 13, x + 1.5, 23, 1.5), DARK_WOOD)
    return p


def glow(cx, cy, r, width, rgb=(255, 255, 255)):
    """A soft band of light round radius r, fading out over width on both sides."""
    def colour(x, y):
        d = abs(math.hypot(x - cx, y - cy) - r) / width
        return rgb + (int(255 * max(0.0, 1.0 - d) ** 1.5),)
    return colour


def star(cx, cy, long, short):
    """A four-pointed sparkle."""
    return poly([(cx, cy - long), (cx + short, cy - short), (cx + long, cy), (cx + short, cy + short),
                 (cx, cy + long), (cx - short, cy + short), (cx - long, cy), (cx - short, cy - short)])


def hint_ring():
    # Light greys and white: each hint scene tints it (gold over an object, green over an item or a
    # way out). The middle stays clear, so the thing it marks shows through.
    p = Picture(128, 128)
    p.fill(ring(64, 64, 26, 62), glow(64, 64, 44, 18))
    p.draw(ring(64, 64, 39, 47), shaded((255, 255, 255), 17, 17, 111, 111, light=0.0, dark=0.2), outline=2)
    for a in range(4):
        angle = math.pi / 4 + a * math.pi / 2
        p.draw(star(64 + math.cos(angle) * 43, 64 + math.sin(angle) * 43, 13, 3.5), (255, 255, 255), outline=1.5)
    return p


def hint_arrow():
    # Pointing right, pale (the hint scenes tint it); 140 x 80 for the 70 x 40 quad.
    p = Picture(140, 80)
    arrow = poly([(8, 28), (80, 28), (80, 8), (132, 40), (80, 72), (80, 52), (8, 52)])
    p.draw(arrow, shaded((255, 255, 255), 8, 8, 132, 72, light=0.0, dark=0.25), outline=3)
    return p


# The hint button's parts share one layout: a 128 x 128 tile, the bulb's glass round (52, 50) above
# its screw base, and the charge gauge's groove on the right (x 100 ... 114, y 18 ... 110), which
# the gauge the panel grows inside it fills.
BULB = (52, 50)


def bulb_glass():
    cx, cy = BULB
    return circle(cx, cy - 2, 25) | poly([(cx - 20, cy + 10), (cx + 20, cy + 10), (cx + 12, cy + 32), (cx - 12, cy + 32)])


def hint_button():
    # The panel's hint button while it charges: an unlit bulb on the panel's blue tile, beside the
    # empty groove of the charge gauge.
    cx, cy = BULB
    p = Picture(128, 128)
    p.draw(rrect(4, 4, 124, 124, 16), vertical((52, 84, 126), (26, 44, 72), 4, 124), outline=2.5)
    p.draw(bulb_glass(), shaded((120, 132, 150), cx - 25, cy - 27, cx + 25, cy + 32, light=0.25, dark=0.2),
           outline=2.5)
    p.fill(line(cx - 8, cy + 20, cx - 4, cy + 6, 2.5) | line(cx - 4, cy + 6, cx, cy + 14, 2.5) |
           line(cx, cy + 14, cx + 4, cy + 6, 2.5) | line(cx + 4, cy + 6, cx + 8, cy + 20, 2.5), (70, 70, 80))
    p.fill(ellipse(cx - 10, cy - 12, 5, 8), (175, 185, 200))
    for i, y in enumerate((cy + 34, cy + 41, cy + 48)):
        p.draw(rrect(cx - 13, y, cx + 13, y + 6, 3), (185, 190, 200) if i % 2 == 0 else (150, 155, 165), outline=1.5)
    p.draw(poly([(cx - 8, cy + 55), (cx + 8, cy + 55), (cx, cy + 62)]), (110, 110, 120), outline=1.5)
    p.draw(rrect(100, 18, 114, 110, 5), (16, 24, 40), outline=2)
    for y in (41, 64, 87):
        p.fill(rect(96, y - 1, 99, y + 1), (150, 170, 200))
    return p


def hint_button_lit():
    # The same bulb alight, alone on a clear picture: laid over the button, it brightens as the
    # button charges.
    cx, cy = BULB
    p = Picture(128, 128)
    p.fill(circle(cx, cy - 2, 46), glow(cx, cy - 2, 0, 46, (255, 225, 110)))
    p.draw(bulb_glass(), shaded((255, 235, 140), cx - 25, cy - 27, cx + 25, cy + 32, light=0.1, dark=0.15),
           outline=2.5)
    p.fill(line(cx - 8, cy + 20, cx - 4, cy + 6, 2.5) | line(cx - 4, cy + 6, cx, cy + 14, 2.5) |
           line(cx, cy + 14, cx + 4, cy + 6, 2.5) | line(cx + 4, cy + 6, cx + 8, cy + 20, 2.5), (230, 140, 40))
    p.fill(ellipse(cx - 10, cy - 12, 6, 9), (255, 252, 230))
    return p


def hint_button_rays():
    # The charged button's light round the bulb: rays fanning upwards, clear of the gauge, and a soft
    # halo, centred on the picture so that the panel can swell it round the bulb.
    p = Picture(128, 128)
    p.fill(ring(64, 64, 20, 60), glow(64, 64, 34, 22, (255, 235, 140)))
    for a in range(7):
        angle = -math.pi / 2 + (a - 3) * math.pi * 0.4 / 3
        c, s_ = math.cos(angle), math.sin(angle)
        p.draw(line(64 + c * 36, 64 + s_ * 36, 64 + c * 50, 64 + s_ * 50, 5), (255, 230, 110), outline=1.2)
    return p


def spark():
    # One particle of the found items' trail: a white sparkle with a soft halo (the trail tints it).
    p = Picture(32, 32)
    p.fill(circle(16, 16, 15), glow(16, 16, 0, 15))
    p.fill(star(16, 16, 15, 3), (255, 255, 255))
    p.fill(circle(16, 16, 4), (255, 255, 255))
    return p


def medal(rgb, emblem):
    """An achievement's medal: a disc in the achievement's colour with a rim, and its emblem."""
    def make():
        p = Picture(128, 128)
        p.draw(circle(64, 64, 60), shaded(rgb, 4, 4, 124, 124, light=0.2, dark=0.3), outline=2.5)
        p.fill(ring(64, 64, 50, 53), tuple(int(c * 0.7) for c in rgb))
        emblem(p)
        return p
    return make


def reel_emblem(p):
    # A film reel: the silver hub at the very middle (a locked medal dims it to a grey).
    holes = circle(64, 44, 9) | circle(64, 84, 9) | circle(44, 64, 9) | circle(84, 64, 9)
    p.draw(circle(64, 64, 36) - holes, shaded(SILVER, 28, 28, 100, 100, light=0.15, dark=0.25), outline=2)
    p.fill(circle(64, 64, 7), (240, 240, 245))
    p.fill(ring(64, 64, 7, 9), (120, 125, 135))


def clapper_emblem(p):
    # A clapperboard.
    p.draw(rect(30, 56, 98, 96), (50, 50, 56), outline=2)
    p.draw(poly([(28, 44), (94, 30), (97, 42), (31, 56)]), (240, 240, 240), outline=2)
    for i in range(4):
        x = 38 + i * 15
        p.fill(poly([(x, 42 - i * 3), (x + 7, 40 - i * 3), (x + 3, 53 - i * 3), (x - 4, 55 - i * 3)]), (50, 50, 56))
    for y in (68, 80):
        p.fill(line(38, y, 90, y, 3), (235, 235, 235))


def lens_emblem(p):
    # A magnifying glass.
    p.draw(line(74, 74, 98, 98, 12), (110, 70, 40), outline=2)
    p.draw(ring(56, 56, 20, 28), (220, 222, 230), outline=2)
    p.fill(circle(56, 56, 20), (215, 240, 255))
    p.fill(ellipse(49, 48, 6, 9), (255, 255, 255))


def skull_emblem(p):
    # A skull whose eyes sit above the middle and whose nose below it: the middle stays bone.
    head = circle(64, 58, 30) | rrect(46, 70, 82, 96, 7)
    holes = ellipse(52, 54, 8, 9) | ellipse(76, 54, 8, 9) | poly([(64, 70), (69, 80), (59, 80)])
    p.draw(head - holes, shaded((250, 248, 240), 34, 28, 94, 96, light=0.05, dark=0.2), outline=2)
    for x in (56, 64, 72):
        p.fill(line(x, 86, x, 95, 2), (120, 115, 105))


def dice_emblem(p):
    # Two dice.
    p.draw(poly([(28, 52), (62, 42), (72, 76), (38, 86)]), (245, 245, 245), outline=2)
    for cx, cy in ((40, 58), (50, 64), (60, 70), (44, 78), (56, 50)):
        p.fill(circle(cx, cy, 3.5), (40, 30, 40))
    p.draw(rrect(62, 58, 98, 94, 6), (250, 250, 250), outline=2)
    for cx, cy in ((71, 67), (89, 85), (80, 76)):
        p.fill(circle(cx, cy, 3.5), (200, 40, 50))


def scroll_emblem(p):
    # The credits' scroll.
    p.draw(rect(38, 34, 90, 94), shaded((245, 232, 200), 38, 34, 90, 94, light=0.05, dark=0.15), outline=2)
    p.draw(ellipse(64, 34, 30, 7), (225, 205, 160), outline=2)
    p.draw(ellipse(64, 94, 30, 7), (225, 205, 160), outline=2)
    for i, y in enumerate((50, 58, 66, 74, 82)):
        p.fill(line(48 + (i % 2) * 4, y, 80 - (i % 3) * 4, y, 3), (120, 100, 80))


def question_emblem(p):
    # A locked achievement: a question mark.
    mark = (ring(64, 50, 10, 21) & Shape(lambda x, y: y <= 52 or x >= 64, (43, 29, 85, 71))) \
        | line(71, 66, 64, 76, 10) | rect(59, 74, 69, 82)
    p.draw(mark, (235, 235, 240), outline=2)
    p.draw(circle(64, 94, 6), (235, 235, 240), outline=2)


FLOURISHES = {
    "ho_tray": tray, "hint_ring": hint_ring, "hint_arrow": hint_arrow, "panel_hint": hint_button, "panel_hint_lit": hint_button_lit,
    "panel_hint_rays": hint_button_rays, "fx_spark": spark,
    "ach_movie_watcher": medal((240, 190, 50), reel_emblem),
    "ach_cinephile": medal((225, 100, 75), clapper_emblem),
    "ach_first_search": medal((90, 175, 240), lens_emblem),
    "ach_skull_finder": medal((190, 120, 60), skull_emblem),
    "ach_gambler": medal((150, 90, 215), dice_emblem),
    "ach_about_watched": medal((100, 200, 125), scroll_emblem),
    "ach_unknown": medal((95, 95, 105), question_emblem),
}
# The medals of the achievements not yet earned: the same in greys.
FLOURISHES.update({name + "_locked": (lambda make: lambda: make().greyed())(FLOURISHES[name])
                   for name in ("ach_movie_watcher", "ach_cinephile", "ach_first_search", "ach_skull_finder",
                                "ach_gambler", "ach_about_watched")})

PICTURES = dict(ITEMS)
PICTURES.update(LOCATIONS)
PICTURES.update(SHADOWS)
PICTURES.update(MORE)
PICTURES.update(INVENTORY)
PICTURES.update(FLOURISHES)

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    only = sys.argv[2:]
    os.makedirs(folder, exist_ok=True)
    for name, make in PICTURES.items():
        if only and name not in only:
            continue
        make().save(os.path.join(folder, name + ".png"))
