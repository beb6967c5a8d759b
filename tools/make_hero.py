#!/usr/bin/env python3
"""Makes the player's skeleton export: Assets/Hero/export/Hero.json (bones, slots, region attachments and the
animations "idle", "run", "jump", "fall" and "hurt"), Hero.atlas and its page HeroParts.png (a stem no texture
under Assets/Textures has, since textures are cached by stem).

The figure is the wanderer of the player's sprite, cut into parts: a hood with the face, the cloak with the
scarf, an arm and a boot, drawn once each and placed on the bones. Skeleton units are the sprite's pixels:
the figure stands 128 high with its root at the middle of its bounds, so a 128 x 128 box around the root fits
the object's square, feet at its bottom edge. The output is the same on every run.

Run from anywhere: python3 tools/make_hero.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_textures import INK, Canvas  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDER = os.path.join(ROOT, "Assets", "Hero", "export")
PAGE = "HeroParts.png"

CLOAK, CLOAK_DARK = (47, 127, 134, 255), (28, 84, 92, 255)
SKIN = (243, 217, 177, 255)
SCARF, SCARF_DARK = (224, 120, 60, 255), (200, 96, 44, 255)

# Regions on the page: name -> (x, y, width, height), y down from the page's top.
REGIONS = {
    "head": (0, 0, 72, 64),
    "cloak": (72, 0, 64, 64),
    "arm": (136, 0, 16, 36),
    "boot": (152, 0, 24, 40),
}
PAGE_SIZE = (176, 64)


def draw_page():
    c = Canvas(*PAGE_SIZE)
    x, y, w, h = REGIONS["head"]   # the hood, facing right
    c.ellipse(x + 34, y + 32, 34, 31, INK)
    c.ellipse(x + 34, y + 32, 30, 27, CLOAK)
    c.ellipse(x + 44, y + 36, 19, 18, SKIN)
    c.ellipse(x + 48, y + 34, 3.5, 5, INK)
    c.ellipse(x + 59, y + 34, 3.5, 5, INK)
    x, y, w, h = REGIONS["cloak"]  # the body with the scarf round its neck
    c.rect(x + 2, y + 2, x + w - 2, y + h - 2, INK, radius=14)
    c.rect(x + 6, y + 6, x + w - 6, y + h - 6, CLOAK, radius=11)
    c.rect(x + 6, y + 42, x + w - 6, y + h - 6, CLOAK_DARK, radius=9)
    c.rect(x + 8, y + 6, x + w - 8, y + 16, SCARF, radius=4)
    c.polygon([(x + 12, y + 12), (x + 24, y + 12), (x + 16, y + 36), (x + 6, y + 34)], SCARF_DARK)
    x, y, w, h = REGIONS["arm"]    # hanging down, the hand at the bottom
    c.rect(x + 1, y + 1, x + w - 1, y + h - 1, INK, radius=6)
    c.rect(x + 4, y + 3, x + w - 4, y + h - 10, CLOAK_DARK, radius=4)
    c.ellipse(x + w / 2, y + h - 7, 4.5, 4.5, SKIN)
    x, y, w, h = REGIONS["boot"]   # a leg ending in a boot that points right
    c.rect(x + 5, y + 1, x + 17, y + 30, CLOAK_DARK, radius=4)
    c.rect(x + 3, y + 26, x + w - 1, y + h - 1, INK, radius=5)
    return c


def atlas_text():
    lines = [PAGE, f"size: {PAGE_SIZE[0]},{PAGE_SIZE[1]}", "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for name, (x, y, w, h) in REGIONS.items():
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def region(name, x=0.0, y=0.0, rotation=0.0):
    """A region attachment named after its region, placed along its bone."""
    w, h = REGIONS[name][2:]
    return {"x": x, "y": y, "rotation": rotation, "width": w, "height": h}


def keys(values, period, field="angle"):
    """Evenly spaced keys over one period that end where they start, so the loop has no seam."""
    step = period / len(values)
    frames = [{"time": round(i * step, 4), field: v} for i, v in enumerate(values)]
    return frames + [{"time": period, field: values[0]}]


def translate_keys(heights, period):
    step = period / len(heights)
    frames = [{"time": round(i * step, 4), "y": v} for i, v in enumerate(heights)]
    return frames + [{"time": period, "y": heights[0]}]


def pose(angles, hips=0.0):
    """A held pose: one key per bone at time 0."""
    bones = {bone: {"rotate": [{"time": 0, "angle": angle}]} for bone, angle in angles.items()}
    bones["hips"] = {"translate": [{"time": 0, "y": hips}]}
    return {"bones": bones}


def skeleton():
    # Bones point along their own x axis: the legs and arms hang down (-90 from the parent pointing up),
    # the torso and head point up. Attachments are turned back upright against their bone.
    bones = [
        {"name": "root"},
        {"name": "hips", "parent": "root", "y": -30},
        {"name": "legBack", "parent": "hips", "x": -9, "y": 2, "rotation": -90, "length": 30},
        {"name": "legFront", "parent": "hips", "x": 9, "y": 2, "rotation": -90, "length": 30},
        {"name": "torso", "parent": "hips", "rotation": 90, "length": 46},
        {"name": "head", "parent": "torso", "x": 42, "rotation": 0, "length": 40},
        {"name": "armBack", "parent": "torso", "x": 40, "y": 20, "rotation": 180, "length": 28},
        {"name": "armFront", "parent": "torso", "x": 40, "y": -20, "rotation": 180, "length": 28},
    ]
    slots = [
        {"name": "armBack", "bone": "armBack", "color": "c8c8c8ff", "attachment": "arm"},
        {"name": "legBack", "bone": "legBack", "color": "c8c8c8ff", "attachment": "boot"},
        {"name": "legFront", "bone": "legFront", "attachment": "boot"},
        {"name": "cloak", "bone": "torso", "attachment": "cloak"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "armFront", "bone": "armFront", "attachment": "arm"},
    ]
    attachments = {
        "armBack": {"arm": region("arm", x=14, rotation=90)},
        "armFront": {"arm": region("arm", x=14, rotation=90)},
        "legBack": {"boot": region("boot", x=16, rotation=90)},
        "legFront": {"boot": region("boot", x=16, rotation=90)},
        "cloak": {"cloak": region("cloak", x=26, rotation=-90)},
        "head": {"head": region("head", x=20, rotation=-90)},
    }
    animations = {
        "idle": {"bones": {
            "hips": {"translate": translate_keys([0, -1.5], 1.2)},
            "head": {"rotate": keys([0, 3, 0, -2], 1.2)},
            "armBack": {"rotate": keys([0, 4], 1.2)},
            "armFront": {"rotate": keys([0, -4], 1.2)},
        }},
        "run": {"bones": {
            "hips": {"translate": translate_keys([0, 3, 0, 3], 0.5)},
            "legBack": {"rotate": keys([35, 0, -35, 0], 0.5)},
            "legFront": {"rotate": keys([-35, 0, 35, 0], 0.5)},
            "armBack": {"rotate": keys([-30, 0, 30, 0], 0.5)},
            "armFront": {"rotate": keys([30, 0, -30, 0], 0.5)},
            "torso": {"rotate": [{"time": 0, "angle": -8}]},
        }},
        "jump": pose({"legBack": 30, "legFront": -25, "armBack": -120, "armFront": -140, "torso": -4}, hips=4),
        "fall": {"bones": {
            "hips": {"translate": [{"time": 0, "y": 2}]},
            "legBack": {"rotate": keys([-15, -5], 0.4)},
            "legFront": {"rotate": keys([15, 25], 0.4)},
            "armBack": {"rotate": keys([-150, -130], 0.4)},
            "armFront": {"rotate": keys([-110, -90], 0.4)},
        }},
        "hurt": {
            "bones": {
                "torso": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.1, "angle": 18},
                                     {"time": 0.45, "angle": 0}]},
                "head": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.1, "angle": 14},
                                    {"time": 0.45, "angle": 0}]},
                "armBack": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.1, "angle": -60},
                                       {"time": 0.45, "angle": 0}]},
                "armFront": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.1, "angle": -70},
                                        {"time": 0.45, "angle": 0}]},
            },
            "slots": {slot: {"color": [{"time": 0, "color": "ff5050ff"}, {"time": 0.45, "color": "ffffffff"}]}
                      for slot in ("cloak", "head", "armFront", "legFront")},
        },
    }
    return {
        "skeleton": {"hash": "hero", "spine": "3.8.99", "x": -64, "y": -64, "width": 128, "height": 128},
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": attachments}],
        "animations": animations,
    }


def main():
    os.makedirs(FOLDER, exist_ok=True)
    draw_page().write(os.path.join(FOLDER, PAGE))
    with open(os.path.join(FOLDER, "Hero.atlas"), "w") as out:
        out.write(atlas_text())
    with open(os.path.join(FOLDER, "Hero.json"), "w") as out:
        out.write(json.dumps(skeleton(), indent=1) + "\n")


if __name__ == "__main__":
    main()
