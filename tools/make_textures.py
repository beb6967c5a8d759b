#!/usr/bin/env python3
"""Draws the start-up images (default texture, cursor, logo, loading screen) and the test fixture texture.

Everything is drawn here from simple shapes; run from anywhere: python3 tools/make_textures.py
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


def quadrants(x, y):
    """Test fixture: red top-left, green top-right, blue bottom-left, white bottom-right."""
    top = y < 4
    left = x < 4
    if top:
        return (255, 0, 0, 255) if left else (0, 255, 0, 255)
    return (0, 0, 255, 255) if left else (255, 255, 255, 255)


def main():
    textures = os.path.join(ROOT, "Assets", "Textures")
    write_png(os.path.join(textures, "default.png"), 32, 32, default_texture)
    write_png(os.path.join(textures, "UI_Concepts_GreenCursor_32by32.png"), 32, 32, cursor)
    write_png(os.path.join(textures, "VellicorLogo.png"), 512, 512, logo)
    write_png(os.path.join(textures, "UI_LoadScreen.png"), 256, 256, load_screen)
    write_png(os.path.join(ROOT, "tests", "Graphics", "fixtures", "quadrants.png"), 8, 8, quadrants)


if __name__ == "__main__":
    main()
