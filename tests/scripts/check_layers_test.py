#!/usr/bin/env python3
"""The layer check on small fixture trees: a tree whose includes all point down passes; each planted back edge
fails, naming the file and the include."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# One file per layer, each including the layer below it (and a library header), and Dear ImGui where it may.
GOOD_TREE = {
    "LuaGlue/Glue.h": '#include "LuaGlue/State.h"\n#include <lua.hpp>\n',
    "LuaGlue/State.h": "",
    "SoundStudio/Studio.h": '#include <rapidjson/document.h>\n',
    "Rig/RigData.h": "",
    "Platform/DocumentsFolder.h": "",
    "Core/Object.h": '#include "Core/Component.h"\n#include "LuaGlue/Glue.h"\n',
    "Core/Component.h": "",
    "Physics/Collider.h": '#include "Core/Component.h"\n',
    "Graphics/Tilemap.h": '#include "Physics/Collider.h"\n#include "Rig/RigData.h"\n',
    "Audio/AudioMgr.h": '#include "SoundStudio/Studio.h"\n#include "Core/Object.h"\n',
    "Input/InputMgr.h": '#include "Graphics/Tilemap.h"\n',
    "Scripting/Behavior.h": '#include "Input/InputMgr.h"\n#include "Audio/AudioMgr.h"\n',
    "Menus/Button.h": '#include "Scripting/Behavior.h"\n',
    "Editor/LevelEditor.cpp": '#include "Menus/Button.h"\n#include <imgui.h>\n#include "imgui_stdlib.h"\n',
    "App/Engine.cpp": '#include "Editor/LevelEditor.h"\n#include <imgui.h>\n',
    "main.cpp": '#include "App/Engine.h"\n',
}

# file, planted line, what the report must name
BACK_EDGES = [
    ("Core/Log.cpp", '#include "Editor/Console/ConsoleWindow.h"', "Editor/Console/ConsoleWindow.h"),
    ("Physics/Collider.cpp", '#include "Graphics/Graphics.h"', "Graphics/Graphics.h"),
    ("Scripting/Behavior.cpp", '  #  include "App/Engine.h"', "App/Engine.h"),
    ("Editor/Windows/SaveWindow.cpp", '#include "App/Engine.h"', "App/Engine.h"),
    ("Graphics/Skeleton.cpp", "#include <imgui.h>", "imgui.h"),
    ("Audio/SoundEmitter.h", '#include "imgui_internal.h"', "imgui_internal.h"),
    ("Rig/RigJson.cpp", '#include "Core/Log.h"', "Core/Log.h"),
    ("SoundStudio/SoundBank.cpp", '#include "Rig/RigData.h"', "Rig/RigData.h"),
    ("Menus/Slider.cpp", '#include "Editor/LevelEditor.h"', "Editor/LevelEditor.h"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run_check(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self._dir.name)
        write_tree(self.root, GOOD_TREE)

    def tearDown(self):
        self._dir.cleanup()

    def test_a_tree_that_only_includes_downwards_passes(self):
        result = run_check(self.root)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_each_planted_back_edge_fails_naming_the_file_and_the_include(self):
        for name, line, included in BACK_EDGES:
            with self.subTest(file=name):
                write_tree(self.root, {name: f"// a comment\n{line}\n"})
                result = run_check(self.root)
                (self.root / name).unlink()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(f"{name}:2: includes {included}", result.stderr)
                self.assertEqual(result.stderr.count(": includes "), 1, result.stderr)

    def test_a_folder_missing_from_the_order_fails(self):
        write_tree(self.root, {"Network/Socket.h": ""})
        result = run_check(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("Network: not in the layer order", result.stderr)

    def test_a_missing_source_folder_is_an_error_not_a_pass(self):
        self.assertEqual(run_check(self.root / "nowhere").returncode, 2)


if __name__ == "__main__":
    unittest.main()
