#!/usr/bin/env python3
"""Fails when a folder of Source/ includes a folder above it in the layer order (README, "How the code is laid
out"), when a folder not in the order appears, or when Dear ImGui is included outside the layers that may.

Usage: check_layers.py [source folder]   (default: the repository's Source/)
"""
import pathlib
import re
import sys

# Bottom to top. A folder may include its own files and those of any layer below it. The libraries of the
# ground layer know nothing of the engine nor of each other.
GROUND = ["LuaGlue", "SoundStudio", "Rig", "Platform"]
LAYERS = [GROUND, ["Core"], ["Physics"], ["Graphics"], ["Audio"], ["Input"], ["Scripting"], ["Menus"],
          ["Editor"], ["App"], ["main.cpp"]]
# Dear ImGui draws the editor; the composition root starts and ends it.
IMGUI_ALLOWED = {"Editor", "App"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SUFFIXES = {".h", ".hpp", ".cpp", ".inl"}


def layer_of(folder):
    for index, layer in enumerate(LAYERS):
        if folder in layer:
            return index
    return None


def is_imgui(path):
    return pathlib.PurePosixPath(path).name.startswith("imgui") or path.startswith("imgui/")


def check_include(folder, target_folder):
    """The reason the include is refused, or None."""
    if target_folder == folder:
        return None
    mine, theirs = layer_of(folder), layer_of(target_folder)
    if theirs is None:
        return None   # not a folder of Source/: a library's own header
    if mine == 0:
        return f"{folder} is a ground library and knows nothing of {target_folder}"
    if theirs >= mine:
        return f"{folder} may not include {target_folder}, which is not below it"
    return None


def check_tree(source):
    problems = []
    for entry in sorted(source.iterdir()):
        name = entry.name
        if (entry.is_dir() or entry.suffix in SUFFIXES) and layer_of(name) is None:
            problems.append(f"{name}: not in the layer order; place it in scripts/check_layers.py and README.md")
    for path in sorted(p for p in source.rglob("*") if p.suffix in SUFFIXES and p.is_file()):
        relative = path.relative_to(source)
        folder = relative.parts[0]
        if layer_of(folder) is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(2)
            if is_imgui(included):
                allowed = ", ".join(sorted(IMGUI_ALLOWED))
                reason = None if folder in IMGUI_ALLOWED else f"Dear ImGui is only for {allowed}"
            elif match.group(1) == '"' and "/" in included:
                reason = check_include(folder, included.split("/")[0])
            else:
                reason = None
            if reason:
                problems.append(f"{relative}:{number}: includes {included}: {reason}")
    return problems


def main(argv):
    source = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "Source"
    if not source.is_dir():
        print(f"check_layers: no folder {source}", file=sys.stderr)
        return 2
    problems = check_tree(source)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check_layers: {len(problems)} problem(s) with the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
