#!/usr/bin/env python3
"""Writes a tile map drawn as text into its level: the named object's Transform (placed and sized from the map)
and its Tilemap, in the layout the engine's level writer gives (4-space indent, numbers in the shortest digits
of the single-precision values the engine holds). Every other object of the level is left as it is.

The map file (tools/maps/<name>.txt):
    level <level name>          the file Data/Levels/<level name>.json
    object <object name>        the object holding the Tilemap
    sheet <texture> <cols> <rows>
    tile <world units a side>
    origin <x> <y>              the map's lower left corner in the world
    legend <char> <cell> <collision type>
    map                         then one line a row, the top row first; "." is an empty cell
Lines starting with "#" are comments.

Run from anywhere: python3 tools/make_tile_level.py tools/maps/Meadow.txt
"""
import json
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EMPTY = [4294967295, 0]


def single(value):
    """The value as the engine holds it (a float), widened back for writing."""
    return struct.unpack("f", struct.pack("f", value))[0]


def read_map(path):
    settings, legend, rows = {}, {".": EMPTY}, []
    with open(path) as lines:
        in_map = False
        for line in lines:
            line = line.rstrip("\n")
            if in_map:
                rows.append(line)
                continue
            if not line or line.startswith("#"):
                continue
            words = line.split()
            if words[0] == "map":
                in_map = True
            elif words[0] == "legend":
                legend[words[1]] = [int(words[2]), int(words[3])]
            else:
                settings[words[0]] = words[1:]
    if not rows or any(len(row) != len(rows[0]) for row in rows):
        sys.exit(f"{path}: the map's rows must all be as long as the first")
    unknown = sorted({char for row in rows for char in row} - legend.keys())
    if unknown:
        sys.exit(f"{path}: no legend for {' '.join(unknown)}")
    return settings, legend, rows


def tilemap_component(settings, legend, rows):
    texture, columns, sheet_rows = settings["sheet"]
    return {
        "Tilemap Size": [len(rows[0]), len(rows)],
        "Spritesheet": texture,
        "Spritesheet Size": [int(columns), int(sheet_rows)],
        # Row 0 is the bottom row; the text's first line is the top one.
        "Tilemap": [[list(legend[char]) for char in row] for row in reversed(rows)],
    }


def place(transform, settings, rows):
    tile = float(settings["tile"][0])
    left, bottom = (float(v) for v in settings["origin"])
    width, height = tile * len(rows[0]), tile * len(rows)
    depth = transform["Translation"][2] if "Translation" in transform else 0.0
    transform["Translation"] = [single(left + width / 2), single(bottom + height / 2), single(depth)]
    transform["Scale"] = [single(width), single(height)]
    transform.setdefault("Rotation", 0.0)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_tile_level.py <map file>")
    settings, legend, rows = read_map(sys.argv[1])
    level_path = os.path.join(ROOT, "Data", "Levels", settings["level"][0] + ".json")
    with open(level_path) as level_file:
        level = json.load(level_file)
    name = settings["object"][0]
    holders = [entry for entry in level if entry.get("Name") == name]
    if len(holders) != 1:
        sys.exit(f"{level_path}: expected one object named {name}, found {len(holders)}")
    holder = holders[0]
    place(holder.setdefault("Transform", {}), settings, rows)
    holder["Tilemap"] = tilemap_component(settings, legend, rows)
    text = json.dumps(level, indent=4)
    with open(level_path + ".tmp", "w") as out:
        out.write(text)
    os.replace(level_path + ".tmp", level_path)


if __name__ == "__main__":
    main()
