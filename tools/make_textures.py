#!/usr/bin/env python3
"""Draws every texture of the game: the start-up images (default texture, cursor, logo, loading screen), the
game's sprites and tiles, the text panels of the menus, the skeleton export's page, and the test fixture
textures.

Everything is drawn here from simple shapes and a small built-in pixel font; the output is the same on every
run. Run from anywhere: python3 tools/make_textures.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 is the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def default_texture(x, y):
    """A two-tone checker: plainly a stand-in wherever it shows."""
    light = (230, 60, 200, 255)
    dark = (40, 20, 50, 255)
    return light if ((x // 8) + (y // 8)) % 2 == 0 else dark


ARROW = [(0, 0), (0, 23), (6, 17), (10, 27), (14, 25), (10, 16), (18, 16)]


def inside_polygon(px, py, polygon):
    inside = False
    for i, (ax, ay) in enumerate(polygon):
        bx, by = polygon[i - 1]
        if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def cursor(x, y):
    """A green arrow pointing to the top-left corner (the hot spot), with a dark rim."""
    def inside(px, py):
        return inside_polygon(px + 0.5, py + 0.5, ARROW)

    if not inside(x, y):
        return (0, 0, 0, 0)
    edge = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    return (20, 60, 20, 255) if edge else (90, 200, 80, 255)


def logo(x, y):
    """A quill's vane over a warm disc on a deep background: the studio's emblem."""
    w, h = 512, 512
    cx, cy = w / 2, h / 2
    background = (24, 28, 46, 255)
    disc = (238, 177, 120, 255)
    vane = (250, 246, 235, 255)
    spine = (60, 50, 70, 255)
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    colour = background
    if r < 200:
        colour = mix(disc, (200, 120, 80, 255), r / 200)
    # The quill lies along the diagonal from bottom-left to top-right.
    u = (dx + (-dy)) / math.sqrt(2)     # along the quill
    v = (dx - (-dy)) / math.sqrt(2)     # across it
    if -170 < u < 170:
        half = 55 * math.sin(math.pi * (u + 170) / 340) ** 0.7
        if abs(v) < half:
            colour = vane
        if abs(v) < 4:
            colour = spine
    if -230 < u <= -170 and abs(v) < 3:
        colour = spine
    return colour


def load_screen(x, y):
    """A ring of eight dots on a dark ground: drawn while textures load."""
    background = (18, 20, 32, 255)
    dot = (238, 177, 120, 255)
    cx, cy = 128, 128
    for i in range(8):
        angle = 2 * math.pi * i / 8
        px, py = cx + 80 * math.cos(angle), cy + 80 * math.sin(angle)
        if math.hypot(x - px, y - py) < 10 + i * 1.5:
            return mix(dot, background, i / 10)
    return background


def remove_icon(x, y):
    """The editor's remove button: a red cross on a transparent ground."""
    cx, cy = x - 15.5, y - 15.5
    near_diagonal = min(abs(cx - cy), abs(cx + cy)) < 3.5
    if near_diagonal and max(abs(cx), abs(cy)) < 13.0:
        return (220, 40, 40, 255)
    return (0, 0, 0, 0)


def quadrants(x, y):
    """Test fixture: red top-left, green top-right, blue bottom-left, white bottom-right."""
    top = y < 4
    left = x < 4
    if top:
        return (255, 0, 0, 255) if left else (0, 255, 0, 255)
    return (0, 0, 255, 255) if left else (255, 255, 255, 255)


# ---- Game textures: drawn on a canvas, shape by shape, each edge smoothed by 4x4 samples per pixel. ----

SAMPLES = [(i + 0.5) / 4 for i in range(4)]


class Canvas:
    """RGBA pixels (0..255 floats), y = 0 the top row; shapes are painted over each other with alpha."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        alpha = colour[3] / 255 * coverage
        under = self.pixels[y * self.width + x]
        out_alpha = alpha + under[3] / 255 * (1 - alpha)
        if out_alpha <= 0:
            return
        for i in range(3):
            under[i] = (colour[i] * alpha + under[i] * under[3] / 255 * (1 - alpha)) / out_alpha
        under[3] = out_alpha * 255

    def shape(self, inside, box, colour):
        """Paints the region where inside(x, y) holds (continuous pixel coordinates) within box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])),
                          int(math.ceil(box[2])), int(math.ceil(box[3])))
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                hits = sum(1 for sy in SAMPLES for sx in SAMPLES if inside(x + sx, y + sy))
                self.blend(x, y, colour, hits / 16)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(px, py):
            if not (x0 <= px <= x1 and y0 <= py <= y1):
                return False
            cx = min(max(px, x0 + radius), x1 - radius)
            cy = min(max(py, y0 + radius), y1 - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius

        self.shape(inside, (x0, y0, x1, y1), colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.shape(lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1,
                   (cx - rx, cy - ry, cx + rx, cy + ry), colour)

    def polygon(self, points, colour):
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(lambda px, py: inside_polygon(px, py, points), (min(xs), min(ys), max(xs), max(ys)), colour)

    def line(self, ax, ay, bx, by, width, colour):
        length = math.hypot(bx - ax, by - ay)
        nx, ny = (by - ay) / length * width / 2, -(bx - ax) / length * width / 2
        self.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], colour)

    def text(self, message, cx, top, scale, colour, shadow=None):
        """Pixel-font text centred on cx; each font pixel becomes a scale x scale square."""
        # Whole-pixel positions: squares that meet on a pixel edge would leave a faint seam.
        left, top = round(cx - text_width(message, scale) / 2), round(top)
        if shadow:
            offset = max(1, scale // 2)
            self._glyphs(message, left + offset, top + offset, scale, shadow)
        self._glyphs(message, left, top, scale, colour)

    def _glyphs(self, message, left, top, scale, colour):
        for char in message:
            for row, bits in enumerate(FONT.get(char, FONT["?"])):
                for column, bit in enumerate(bits):
                    if bit == "#":
                        x, y = left + column * scale, top + row * scale
                        self.rect(x, y, x + scale, y + scale, colour)
            left += 6 * scale

    def pixel(self, x, y):
        return tuple(int(round(min(255.0, max(0.0, v)))) for v in self.pixels[y * self.width + x])

    def write(self, path):
        write_png(path, self.width, self.height, self.pixel)


# 5 x 7 capitals, digits and a little punctuation.
FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    " ": ["....."] * 7,
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
}


def text_width(message, scale):
    return (6 * len(message) - 1) * scale


def noise(x, y, seed=0):
    """A repeatable value in [0, 1) for an integer cell: speckles without a random generator."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536


INK = (30, 24, 40, 255)
CREAM = (250, 240, 220, 255)
WARM = (238, 177, 120, 255)


def player():
    """The wanderer: a hooded figure facing right, teal cloak, orange scarf."""
    c = Canvas(96, 128)
    cloak, cloak_dark = (47, 127, 134, 255), (28, 84, 92, 255)
    c.rect(14, 52, 82, 118, INK, radius=16)
    c.rect(18, 56, 78, 114, cloak, radius=13)
    c.rect(18, 96, 78, 114, cloak_dark, radius=10)
    c.ellipse(48, 38, 34, 32, INK)
    c.ellipse(48, 38, 30, 28, cloak)
    c.ellipse(58, 42, 19, 18, (243, 217, 177, 255))
    c.ellipse(62, 40, 3.5, 5, INK)
    c.ellipse(73, 40, 3.5, 5, INK)
    c.rect(22, 60, 76, 70, (224, 120, 60, 255), radius=4)
    c.polygon([(26, 66), (38, 66), (30, 90), (20, 88)], (200, 96, 44, 255))
    c.rect(24, 112, 44, 126, INK, radius=5)
    c.rect(54, 112, 74, 126, INK, radius=5)
    return c


def crate():
    """A wooden crate: planks in a dark frame with a diagonal brace."""
    c = Canvas(64, 64)
    wood, wood_dark = (176, 118, 64, 255), (120, 74, 36, 255)
    c.rect(0, 0, 64, 64, INK, radius=4)
    c.rect(3, 3, 61, 61, wood, radius=2)
    for y in (18, 32, 46):
        c.rect(3, y - 1, 61, y + 1, wood_dark)
    c.rect(3, 3, 61, 10, wood_dark)
    c.rect(3, 54, 61, 61, wood_dark)
    c.line(8, 54, 56, 10, 7, wood_dark)
    c.line(8, 54, 56, 10, 3, (205, 150, 90, 255))
    for x, y in ((7, 7), (57, 7), (7, 57), (57, 57)):
        c.ellipse(x, y, 2, 2, INK)
    return c


def ground():
    """Ten units of grass over thirty of earth; it tiles across, so every pattern repeats over the width."""
    width, height = 128, 512
    c = Canvas(width, height, (126, 78, 48, 255))
    for y in range(24, height):
        depth = (y - 24) / (height - 24)
        for x in range(width):
            base = mix((134, 86, 52, 255), (84, 50, 36, 255), depth)
            speck = noise(x // 4, y // 4, 3)
            if speck > 0.93:
                base = mix(base, (60, 36, 26, 255), 0.6)
            elif speck < 0.04:
                base = mix(base, (170, 120, 80, 255), 0.5)
            c.pixels[y * width + x] = list(base)
    for i, (sx, sy, r) in enumerate(((30, 150, 9), (95, 260, 12), (50, 380, 10), (110, 450, 7), (12, 300, 6))):
        c.ellipse(sx, sy, r * 1.4, r, (70, 62, 70, 255))
        c.ellipse(sx - r * 0.3, sy - r * 0.3, r * 0.8, r * 0.5, (110, 100, 105, 255))
    c.rect(0, 0, width, 30, (86, 160, 70, 255))
    c.rect(0, 22, width, 34, (60, 120, 52, 255))
    for i in range(16):
        x = i * 8 + 4
        tip = 10 + 8 * noise(i, 0, 5)
        c.polygon([(x - 4, 24), (x + 4, 24), (x + 1, 24 + tip)], (60, 120, 52, 255))
    c.rect(0, 0, width, 5, (132, 200, 96, 255))
    return c


def platform():
    """A plank that can be jumped through from below: light wood, dark rim, nails at both ends."""
    c = Canvas(384, 32)
    c.rect(0, 0, 384, 32, INK, radius=8)
    c.rect(3, 3, 381, 29, (196, 140, 80, 255), radius=6)
    c.rect(3, 18, 381, 29, (150, 100, 54, 255), radius=6)
    for x in (100, 190, 280):
        c.rect(x - 1, 5, x + 1, 27, (150, 100, 54, 255))
    for x in (14, 370):
        c.ellipse(x, 12, 3, 3, INK)
    return c


def trampoline():
    """A striped mat on springs over a dark base."""
    c = Canvas(192, 64)
    c.rect(4, 48, 188, 64, INK, radius=5)
    for x in range(20, 180, 28):
        points = [(x, 48)] + [(x + (8 if i % 2 else -8), 48 - i * 5) for i in range(1, 6)]
        for a, b in zip(points, points[1:]):
            c.line(a[0] + 8, a[1], b[0] + 8, b[1], 4, (150, 150, 160, 255))
    c.rect(0, 0, 192, 24, INK, radius=10)
    for i in range(8):
        colour = (214, 60, 60, 255) if i % 2 == 0 else CREAM
        c.rect(4 + i * 23, 4, 4 + (i + 1) * 23, 20, colour, radius=3 if i in (0, 7) else 0)
    return c


def spikes():
    """A row of steel spikes with red tips on a dark base: touching them hurts."""
    c = Canvas(160, 48)
    c.rect(0, 36, 160, 48, INK, radius=3)
    for i in range(8):
        x = i * 20
        c.polygon([(x + 1, 38), (x + 19, 38), (x + 10, 2)], INK)
        c.polygon([(x + 4, 37), (x + 16, 37), (x + 10, 8)], (180, 186, 196, 255))
        c.polygon([(x + 7, 20), (x + 13, 20), (x + 10, 8)], (214, 60, 60, 255))
    return c


def goal():
    """The level's end: a stone arch around a glowing doorway."""
    c = Canvas(128, 192)
    stone, stone_dark = (140, 134, 150, 255), (96, 90, 108, 255)
    c.rect(4, 40, 124, 192, INK, radius=6)
    c.ellipse(64, 64, 60, 60, INK)
    c.rect(8, 44, 120, 188, stone)
    c.ellipse(64, 64, 56, 56, stone)
    for y in range(70, 188, 24):
        c.rect(8, y, 120, y + 2, stone_dark)
    glow_centre = 110
    for r in range(40, 0, -4):
        c.rect(64 - r, glow_centre - r - 30, 64 + r, 188, mix((255, 240, 170, 255), (255, 190, 80, 255), r / 40),
               radius=r)
    c.rect(8, 184, 120, 192, INK)
    return c


def hill():
    """A far hill: a soft violet silhouette, drawn far behind the level. Below the middle each ellipse goes
    straight down to the bottom, so that no view of a level reaches the sprite's bottom edge."""
    c = Canvas(512, 512)
    for cx, cy, rx, ry, colour in ((256, 300, 250, 260, (150, 110, 140, 255)), (160, 280, 140, 200, (166, 124, 150, 255))):
        c.shape(lambda px, py, cx=cx, cy=cy, rx=rx, ry=ry: ((px - cx) / rx) ** 2 + ((min(py, 256) - cy) / ry) ** 2 <= 1,
                (cx - rx, cy - ry, cx + rx, 512), colour)
    return c


def cloud():
    c = Canvas(256, 128)
    for cx, cy, r in ((70, 80, 40), (120, 60, 52), (180, 78, 40), (128, 90, 46)):
        c.ellipse(cx, cy, r, r * 0.8, (255, 246, 232, 235))
    return c


def rock():
    """Cliff stone: offset courses of blocks that tile both ways, ten units square."""
    size = 128
    c = Canvas(size, size, (92, 84, 104, 255))
    for row in range(4):
        y0 = row * 32
        shift = 0 if row % 2 == 0 else 32
        for column in range(3):
            x0 = column * 64 + shift - 64
            shade = noise(row, column % 2, 11)
            colour = mix((128, 118, 140, 255), (106, 98, 122, 255), shade)
            for dx in (0, size):
                c.rect(x0 + dx + 3, y0 + 3, x0 + dx + 61, y0 + 29, colour, radius=4)
                c.rect(x0 + dx + 6, y0 + 5, x0 + dx + 40, y0 + 10, (150, 140, 160, 255), radius=2)
    return c


def grass_top():
    """A strip of grass laid over the top edge of a cliff; tiles across."""
    c = Canvas(128, 32)
    c.rect(0, 4, 128, 20, (60, 120, 52, 255))
    c.rect(0, 0, 128, 14, (86, 160, 70, 255))
    c.rect(0, 0, 128, 4, (132, 200, 96, 255))
    for i in range(16):
        x = i * 8 + 4
        tip = 20 + 10 * noise(i, 1, 7)
        c.polygon([(x - 4, 18), (x + 4, 18), (x + 1, tip)], (60, 120, 52, 255))
    return c


def tiles():
    """The tile maps' sheet, 4 x 8 cells of 32 pixels, cell 0 at the top left (cell = row * 4 + column).
    Row 0 grass over earth, rows 1 and 2 earth (cells 6 and 9 with stones), row 3 a plank's left end, middle and
    right end, and rock. Rows 4 to 6 are the decorations that stand on a surface: a grass tuft, red and yellow
    flowers; a bush's two halves, a pebble, a mushroom; a fence and a signpost pointing on. Row 7: brick, brick
    under grass, a stone ledge and a ledge under grass. Cells that lie side by side in a map lie side by side
    here too, so the filtering at a cell's edge meets its own kind; and no solid cell lies next to a
    decoration, whose clear edge would otherwise pick up a line of it."""
    cell = 32
    c = Canvas(4 * cell, 8 * cell, (126, 78, 48, 255))

    def clear(x0, y0):
        for y in range(y0, y0 + cell):
            for x in range(x0, x0 + cell):
                c.pixels[y * c.width + x] = [0, 0, 0, 0]

    def earth(x0, y0, stones, seed):
        for y in range(y0, y0 + cell):
            for x in range(x0, x0 + cell):
                base = mix((134, 86, 52, 255), (104, 64, 42, 255), noise(x // 4, y // 4, seed))
                c.pixels[y * c.width + x] = list(base)
        for sx, sy, r in stones:
            c.ellipse(x0 + sx, y0 + sy, r * 1.4, r, (70, 62, 70, 255))
            c.ellipse(x0 + sx - r * 0.3, y0 + sy - r * 0.3, r * 0.8, r * 0.5, (110, 100, 105, 255))

    def grass(x0, y0):
        c.rect(x0, y0, x0 + cell, y0 + 12, (86, 160, 70, 255))
        c.rect(x0, y0 + 9, x0 + cell, y0 + 14, (60, 120, 52, 255))
        c.rect(x0, y0, x0 + cell, y0 + 3, (132, 200, 96, 255))

    def plank(x0, y0, left, right):
        """Clear, with the plank across its middle; only the ends are rounded."""
        clear(x0, y0)
        inner_left, inner_right = x0 + (5 if left else 0), x0 + cell - (5 if right else 0)
        c.rect(x0 + (3 if left else 0), y0 + 8, x0 + cell - (3 if right else 0), y0 + 24, INK,
               radius=4 if left or right else 0)
        c.rect(inner_left, y0 + 10, inner_right, y0 + 22, (196, 140, 80, 255))
        c.rect(inner_left, y0 + 17, inner_right, y0 + 22, (150, 100, 54, 255))

    def brick(x0, y0):
        """Two courses of blocks, the lower one offset by half a block; tiles both ways."""
        c.rect(x0, y0, x0 + cell, y0 + cell, (92, 84, 104, 255))
        for course, shift in ((0, 0), (16, 8)):
            for bx in (-16, 0, 16):
                x = x0 + bx + shift
                left, right = max(x0, x + 1), min(x0 + cell, x + 15)
                if left < right:
                    shade = mix((128, 118, 140, 255), (106, 98, 122, 255), noise(bx + shift, course, 11))
                    c.rect(left, y0 + course + 1, right, y0 + course + 15, shade)

    def ledge(x0, y0):
        """A slab of dressed stone with a dark seam along its underside."""
        c.rect(x0, y0, x0 + cell, y0 + cell, (118, 108, 130, 255))
        c.rect(x0, y0 + 24, x0 + cell, y0 + cell, (84, 76, 96, 255))
        c.rect(x0 + 2, y0 + 4, x0 + cell - 2, y0 + 8, (150, 140, 160, 255))

    def tuft(x0, y0):
        clear(x0, y0)
        for i, (dx, tip) in enumerate(((8, 14), (13, 8), (17, 11), (22, 6), (26, 15))):
            colour = (86, 160, 70, 255) if i % 2 else (60, 120, 52, 255)
            c.polygon([(x0 + dx - 3, y0 + cell), (x0 + dx + 3, y0 + cell), (x0 + dx, y0 + tip)], colour)

    def flowers(x0, y0, petal):
        clear(x0, y0)
        for dx, top in ((9, 12), (22, 8)):
            c.rect(x0 + dx - 1, y0 + top, x0 + dx + 1, y0 + cell, (60, 120, 52, 255))
            for ax, ay in ((0, -3), (3, 0), (0, 3), (-3, 0)):
                c.ellipse(x0 + dx + ax, y0 + top + ay, 2.6, 2.6, petal)
            c.ellipse(x0 + dx, y0 + top, 1.8, 1.8, (250, 230, 120, 255))

    def mushroom(x0, y0):
        clear(x0, y0)
        c.rect(x0 + 13, y0 + 18, x0 + 19, y0 + cell, (240, 228, 200, 255), radius=2)
        c.ellipse(x0 + 16, y0 + 19, 10, 8, (200, 60, 50, 255))
        c.rect(x0 + 4, y0 + 19, x0 + 28, y0 + 27, (0, 0, 0, 0))
        for sx, sy in ((12, 15), (19, 13), (22, 17)):
            c.ellipse(x0 + sx, y0 + sy, 1.6, 1.4, (250, 246, 235, 255))

    def bush(x0, y0, centre):
        """Half of a bush two cells wide: centre is the bush's middle in this cell's pixels."""
        clear(x0, y0)
        for dx, dy, r in ((0, 18, 14), (-12, 22, 10), (12, 22, 10)):
            cx = centre + dx
            c.ellipse(x0 + cx, y0 + dy, r, r, (60, 120, 52, 255))
            c.ellipse(x0 + cx - 3, y0 + dy - 3, r * 0.6, r * 0.6, (86, 160, 70, 255))
        c.rect(x0, y0 + cell - 2, x0 + cell, y0 + cell, (0, 0, 0, 0))

    def pebble(x0, y0):
        clear(x0, y0)
        c.ellipse(x0 + 16, y0 + 27, 9, 5, (70, 62, 70, 255))
        c.ellipse(x0 + 14, y0 + 25, 5, 2.5, (110, 100, 105, 255))

    def fence(x0, y0):
        clear(x0, y0)
        for px in (6, 22):
            c.rect(x0 + px, y0 + 8, x0 + px + 5, y0 + cell, INK, radius=1)
            c.rect(x0 + px + 1, y0 + 9, x0 + px + 4, y0 + cell, (196, 140, 80, 255))
        for ry in (13, 22):
            c.rect(x0, y0 + ry, x0 + cell, y0 + ry + 3, (150, 100, 54, 255))

    def signpost(x0, y0):
        clear(x0, y0)
        c.rect(x0 + 14, y0 + 14, x0 + 18, y0 + cell, INK)
        c.polygon([(x0 + 3, y0 + 6), (x0 + 22, y0 + 6), (x0 + 29, y0 + 11), (x0 + 22, y0 + 16), (x0 + 3, y0 + 16)],
                  (196, 140, 80, 255))

    for column in range(4):
        earth(column * cell, 0, [], 3)
        grass(column * cell, 0)
        earth(column * cell, cell, [(10, 12, 5), (24, 24, 4)] if column == 2 else [], 3)
        earth(column * cell, 2 * cell, [(16, 20, 6)] if column == 1 else [], 3)
    plank(0, 3 * cell, True, False)
    plank(cell, 3 * cell, False, False)
    plank(2 * cell, 3 * cell, False, True)
    c.rect(3 * cell, 3 * cell, 4 * cell, 4 * cell, (92, 84, 104, 255))
    c.rect(3 * cell + 2, 3 * cell + 2, 4 * cell - 2, 4 * cell - 2, (118, 108, 130, 255), radius=4)
    tuft(0, 4 * cell)
    flowers(cell, 4 * cell, (220, 70, 80, 255))
    flowers(2 * cell, 4 * cell, (250, 210, 70, 255))
    clear(3 * cell, 4 * cell)
    bush(0, 5 * cell, cell)
    bush(cell, 5 * cell, 0)
    pebble(2 * cell, 5 * cell)
    mushroom(3 * cell, 5 * cell)
    fence(0, 6 * cell)
    signpost(cell, 6 * cell)
    clear(2 * cell, 6 * cell)
    clear(3 * cell, 6 * cell)
    brick(0, 7 * cell)
    brick(cell, 7 * cell)
    grass(cell, 7 * cell)
    ledge(2 * cell, 7 * cell)
    ledge(3 * cell, 7 * cell)
    grass(3 * cell, 7 * cell)
    return c


def tile_sheet_fixture(x, y):
    """Test fixture: a 4 x 4 sheet of 8-pixel cells, each its own colour (cell i = row * 4 + column)."""
    i = (y // 8) * 4 + x // 8
    return (i * 16, 255 - i * 16, (i * 97) % 256, 255)


def sign_controls():
    """A wooden sign by the start: the default keys."""
    c = Canvas(320, 200)
    c.rect(150, 120, 170, 200, (110, 70, 40, 255))
    c.rect(0, 0, 320, 136, INK, radius=12)
    c.rect(5, 5, 315, 131, (196, 140, 80, 255), radius=9)
    c.text("A D  MOVE", 160, 24, 5, INK)
    c.text("W  JUMP", 160, 76, 5, INK)
    return c


def blot(reach, paint):
    """A 32 x 32 round blot: paint(d, x, y) gives the colour and coverage at d, 0 at the middle and 1 at reach."""
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / reach
            if d < 1:
                c.blend(x, y, *paint(d, x, y))
    return c


def spark():
    """One particle of a fire: a soft warm dot, white at the heart, fading out to its edge."""
    return blot(16, lambda d, x, y: (mix((255, 250, 220, 255), (255, 150, 40, 255), d), (1 - d) ** 1.5))


def dust():
    """A puff of dust from the player's feet: a soft pale blot, clumpier than a spark, fading to its edge."""
    return blot(15, lambda d, x, y: ((236, 222, 196, 255), (1 - d * d) * (0.75 + 0.25 * noise(x // 3, y // 3, 5))))


def text_panel(lines, width, height, background=None):
    """Lines of (text, scale, colour), centred one under the other."""
    c = Canvas(width, height)
    if background:
        c.rect(0, 0, width, height, background, radius=24)
    total = sum(7 * scale + 3 * scale for _, scale, _ in lines) - 3 * lines[-1][1]
    top = (height - total) / 2
    for message, scale, colour in lines:
        c.text(message, width / 2, top, scale, colour, shadow=(0, 0, 0, 140))
        top += 10 * scale
    return c


def paused_panel():
    return text_panel([("PAUSED", 16, CREAM), ("PRESS ESC TO RESUME", 5, WARM)], 720, 240, (24, 28, 46, 220))


def end_panel():
    return text_panel([("THE END", 16, CREAM)], 720, 200, (24, 28, 46, 230))


def press_any_key():
    return text_panel([("PRESS ANY KEY", 5, (24, 28, 46, 255))], 420, 60)


def loading_label():
    return text_panel([("LOADING", 5, WARM)], 260, 60)


MENU_BLUE = (44, 62, 110, 255)
MENU_HOVER = (70, 104, 176, 255)
MENU_DOWN = (28, 38, 70, 255)
RIM = (250, 240, 220, 255)


def menu_button(fill, rim=RIM):
    """The plain menu button: its caption is a SpriteText laid over it."""
    c = Canvas(480, 120)
    c.rect(0, 0, 479, 119, rim, radius=28)
    c.rect(8, 8, 471, 111, fill, radius=22)
    return c


def check_box(checked):
    c = Canvas(96, 96)
    c.rect(0, 0, 95, 95, RIM, radius=14)
    c.rect(8, 8, 87, 87, MENU_BLUE, radius=10)
    if checked:
        c.line(22, 50, 42, 70, 12, WARM)
        c.line(40, 72, 76, 26, 12, WARM)
    return c


def slider_bar(fill):
    """The middle of a slider's track, square at both ends: the rounded ends are objects of their own,
    beyond the knob's travel, so that the knob stays inside the track at either end."""
    c = Canvas(512, 32)
    c.rect(0, 0, 512, 32, RIM)
    c.rect(0, 4, 512, 28, fill)
    return c


def slider_end(fill, left):
    """A rounded end of a slider's track, on the left or on the right of the texture."""
    c = Canvas(64, 32)
    x0, x1 = (0, 100) if left else (-36, 64)
    c.rect(x0, 0, x1, 32, RIM, radius=14)
    c.rect(x0 + 4, 4, x1 - 4, 28, fill, radius=11)
    return c


def slider_knob():
    c = Canvas(64, 64)
    c.ellipse(32, 32, 31, 31, RIM)
    c.ellipse(32, 32, 24, 24, MENU_HOVER)
    return c


def resolution(label, fill):
    c = menu_button(fill)
    c.text(label, 240, 39, 6, RIM, shadow=(0, 0, 0, 140))
    return c


def menu_panel():
    c = Canvas(256, 256)
    c.rect(0, 0, 255, 255, (24, 28, 46, 255), radius=32)
    return c


def menu_textures(folder):
    sprites = {
        "UI_Button.png": lambda: menu_button(MENU_BLUE), "UI_Button_Hovered.png": lambda: menu_button(MENU_HOVER),
        "UI_Button_Clicked.png": lambda: menu_button(MENU_DOWN, WARM),
        "UI_Checkbox_Checked.png": lambda: check_box(True), "UI_Checkbox_Unchecked.png": lambda: check_box(False),
        "UI_Slider_Filled.png": lambda: slider_bar(WARM), "UI_Slider_Empty.png": lambda: slider_bar(MENU_DOWN),
        "UI_Slider_FilledEnd.png": lambda: slider_end(WARM, True),
        "UI_Slider_EmptyEnd.png": lambda: slider_end(MENU_DOWN, False),
        "UI_Slider_Knob.png": slider_knob, "UI_MenuPanel.png": menu_panel,
        "UI_OptionsMenu_Resolution_1920x1080.png": lambda: resolution("1920 X 1080", MENU_BLUE),
        "UI_OptionsMenu_Resolution_1280x720.png": lambda: resolution("1280 X 720", MENU_BLUE),
        "UI_OptionsMenu_Resolution_1920x1080_Hovered.png": lambda: resolution("1920 X 1080", MENU_HOVER),
        "UI_OptionsMenu_Resolution_1280x720_Hovered.png": lambda: resolution("1280 X 720", MENU_HOVER),
    }
    for name, draw in sprites.items():
        draw().write(os.path.join(folder, name))


def game_textures(folder):
    sprites = {
        "Player.png": player, "Crate.png": crate, "Platform.png": platform, "Trampoline.png": trampoline,
        "Spikes.png": spikes, "Goal.png": goal, "Hill.png": hill, "Cloud.png": cloud,
        "Sign_Controls.png": sign_controls, "Spark.png": spark, "Dust.png": dust, "Tiles.png": tiles,
        "UI_Paused.png": paused_panel,
        "UI_TheEnd.png": end_panel,
        "UI_PressAnyKey.png": press_any_key, "UI_Loading.png": loading_label,
        os.path.join("Looping", "Ground.png"): ground, os.path.join("Looping", "Rock.png"): rock,
        os.path.join("Looping", "GrassTop.png"): grass_top,
    }
    for name, draw in sprites.items():
        draw().write(os.path.join(folder, name))


def heart(full):
    """A HUD heart: red when the point of health is there, a dark outline when it is lost."""
    c = Canvas(64, 64)
    shape = [(32, 58), (6, 30), (4, 18), (10, 8), (22, 6), (32, 14), (42, 6), (54, 8), (60, 18), (58, 30)]
    c.polygon(shape, INK)
    inner = [(32, 52), (10, 29), (9, 19), (13, 12), (22, 10), (32, 19), (42, 10), (51, 12), (55, 19), (54, 29)]
    c.polygon(inner, (214, 52, 64, 255) if full else (70, 60, 80, 255))
    if full:
        c.ellipse(20, 19, 5, 4, (255, 170, 170, 255))
    return c


def gem():
    """A pickup: a cut green stone with a light facet."""
    c = Canvas(64, 64)
    c.polygon([(32, 60), (4, 24), (16, 6), (48, 6), (60, 24)], INK)
    c.polygon([(32, 53), (10, 24), (19, 10), (45, 10), (54, 24)], (60, 196, 120, 255))
    c.polygon([(19, 10), (32, 24), (45, 10)], (150, 240, 190, 255))
    c.polygon([(10, 24), (54, 24), (32, 53)], (40, 150, 92, 255))
    return c


def key():
    """The door's key: a golden bow, shaft and bit."""
    c = Canvas(64, 64)
    gold, gold_dark = (240, 196, 70, 255), (176, 130, 30, 255)
    c.ellipse(18, 32, 14, 14, INK)
    c.ellipse(18, 32, 10, 10, gold)
    c.ellipse(18, 32, 4, 4, INK)
    c.rect(28, 28, 60, 37, INK, radius=2)
    c.rect(30, 30, 58, 35, gold)
    c.rect(46, 35, 52, 46, INK)
    c.rect(48, 35, 50, 44, gold_dark)
    c.rect(54, 35, 60, 42, INK)
    return c


def door():
    """A locked wooden door in a stone frame, its keyhole in gold."""
    c = Canvas(96, 192)
    c.rect(0, 0, 96, 192, INK, radius=8)
    c.rect(6, 6, 90, 192, (120, 74, 36, 255), radius=6)
    for x in (28, 48, 68):
        c.rect(x, 8, x + 2, 192, (90, 54, 26, 255))
    c.rect(6, 40, 90, 48, INK)
    c.rect(6, 140, 90, 148, INK)
    c.ellipse(48, 100, 8, 8, (240, 196, 70, 255))
    c.rect(45, 100, 51, 116, (240, 196, 70, 255))
    return c


def hud_textures(folder):
    sprites = {"Heart.png": lambda: heart(True), "HeartEmpty.png": lambda: heart(False), "Gem.png": gem,
               "Key.png": key, "Door.png": door}
    for name, draw in sprites.items():
        draw().write(os.path.join(folder, name))


def leaf_shape(c, base, tip, half_width, outline, fill, vein):
    """A pointed leaf from base to tip, widest at two fifths of its length, outlined, with a midrib."""
    (bx, by), (tx, ty) = base, tip
    length = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / length, (ty - by) / length
    nx, ny = -uy, ux

    def outline_points(extra):
        points = []
        for i in range(13):
            t = i / 12
            width = (half_width + extra) * math.sin(math.pi * t ** 0.8)
            points.append((bx + ux * (t * length) + nx * width, by + uy * (t * length) + ny * width))
        for i in range(11, 0, -1):
            t = i / 12
            width = (half_width + extra) * math.sin(math.pi * t ** 0.8)
            points.append((bx + ux * (t * length) - nx * width, by + uy * (t * length) - ny * width))
        return points

    c.polygon(outline_points(1.4), outline)
    c.polygon(outline_points(0.0), fill)
    c.line(bx + ux, by + uy, bx + ux * length * 0.8, by + uy * length * 0.8, 0.9, vein)


def sprout_page():
    """The sprout's page: on the left the body (a seedling with two first leaves on a mound of soil, its twig
    reaching the right edge at mid-height where the arm bone holds the big leaf), on the right that leaf, lying
    along the page from its stalk (left) to its tip, drawn pale: the slot tints it green."""
    c = Canvas(64, 32)
    soil, soil_dark = (130, 88, 52, 255), (98, 64, 38, 255)
    stem, stem_light = (64, 132, 56, 255), (98, 170, 78, 255)
    c.ellipse(16, 31, 14, 6.5, INK)
    c.ellipse(16, 31, 12.5, 5, soil)
    c.ellipse(12, 29.5, 3, 1.2, soil_dark)
    c.ellipse(21, 30.5, 2.2, 1, soil_dark)
    c.line(16, 27, 16, 12, 4.6, INK)
    c.line(31.9, 15.4, 16, 21, 3.8, INK)
    c.line(16, 27, 16, 12, 2.4, stem)
    c.line(31.9, 15.4, 16, 21, 1.8, stem)
    leaf_shape(c, (15.5, 12), (4, 6), 3.4, INK, stem_light, stem)
    leaf_shape(c, (16.5, 12), (28, 5), 3.6, INK, stem_light, stem)
    c.ellipse(16, 11.5, 2.2, 2.2, INK)
    c.ellipse(16, 11.5, 1.2, 1.2, stem_light)
    leaf_shape(c, (32.5, 16), (63.5, 16), 11.5, INK, (170, 225, 160, 255), (215, 245, 205, 255))
    return c


def skeleton_page(x, y):
    """The test fixture's skeleton page: the body's four quadrants (as the fixture texture) on the left half,
    the leaf on the right."""
    if x < 32:
        top = y < 16
        left = x < 16
        if top:
            return (255, 0, 0, 255) if left else (0, 255, 0, 255)
        return (0, 0, 255, 255) if left else (255, 255, 255, 255)
    return (70, 170, 60, 255)


def main():
    textures = os.path.join(ROOT, "Assets", "Textures")
    write_png(os.path.join(textures, "default.png"), 32, 32, default_texture)
    write_png(os.path.join(textures, "UI_Concepts_GreenCursor_32by32.png"), 32, 32, cursor)
    write_png(os.path.join(textures, "VellicorLogo.png"), 512, 512, logo)
    write_png(os.path.join(textures, "UI_LoadScreen.png"), 256, 256, load_screen)
    write_png(os.path.join(textures, "X.png"), 32, 32, remove_icon)
    game_textures(textures)
    menu_textures(textures)
    hud_textures(textures)
    write_png(os.path.join(ROOT, "tests", "Graphics", "fixtures", "quadrants.png"), 8, 8, quadrants)
    write_png(os.path.join(ROOT, "tests", "Graphics", "fixtures", "tile_sheet.png"), 32, 32, tile_sheet_fixture)
    sprout_page().write(os.path.join(ROOT, "Assets", "Sprout", "export", "Sprout.png"))
    fixture = os.path.join(ROOT, "tests", "fixtures", "skeleton", "Sprout", "export")
    os.makedirs(fixture, exist_ok=True)
    # A page name of its own: textures are cached by file stem, so the game's page and this one stay apart.
    write_png(os.path.join(fixture, "SproutFixture.png"), 64, 32, skeleton_page)


if __name__ == "__main__":
    main()
