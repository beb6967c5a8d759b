// The editor tools in the real program under Xvfb, on a copy of a fixture level, driven with xdotool: "editor"
// in the console, a new object (Ctrl+N) dragged 200 pixels to the right and saved (Ctrl+S); its right edge
// dragged and saved, then undone (Ctrl+Z) and saved again; then the tile-map tool (key 2): a click creates a
// map and a drag paints five cells. Each result is read back from the saved level file.
#include "RealProgram.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace real_program;

// The saved object of that name; null when there is none.
const rapidjson::Value* find_object(const rapidjson::Document& level, const std::string& name) {
    if (!level.IsArray()) {
        return nullptr;
    }
    for (const rapidjson::Value& entry : level.GetArray()) {
        if (entry.IsObject() && entry.HasMember("Name") && entry["Name"].IsString() && entry["Name"].GetString() == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Member `key` of the object's Transform as two numbers; NaN when missing.
glm::vec2 transform_pair(const rapidjson::Value* object, const char* key) {
    const float nan = std::nanf("");
    if (!object || !object->HasMember("Transform") || !(*object)["Transform"].HasMember(key)) {
        return {nan, nan};
    }
    const rapidjson::Value& pair = (*object)["Transform"][key];
    return {pair[0].GetFloat(), pair[1].GetFloat()};
}

// Entries listed in the History window (200 x 400 at the screen's right edge, 420 from the top): bands of rows
// in the entries' button colour over the dark scheme.
int history_entries(const Screenshot& shot) {
    int bands = 0;
    bool inBand = false;
    for (int y = 420; y < 820; ++y) {
        int coloured = 0;
        for (int x = shot.width - 200; x < shot.width; ++x) {
            const auto [r, g, b] = shot.at(x, y);
            coloured += std::abs(r - 43) < 6 && std::abs(g - 74) < 6 && std::abs(b - 113) < 6;
        }
        bands += coloured >= 40 && !inBand;
        inBand = coloured >= 40;
    }
    return bands;
}

TEST(EditorToolsGLTest, DragResizeUndoAndPaintAreSaved) {
    ProgramRun run;
    if (const std::string missing = run.missing({"xwd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/editor_tools/Data", work); };
    const bool ready = run.start(prepare, "Level \"VellicorLogo\" was loaded", std::chrono::seconds(60));
    const fs::path log = run.log();
    const fs::path levelFile = run.work() / "Data/Levels/VellicorLogo.json";
    const std::string& window = run.window();
    const auto send = [&run](const std::string& commands) { run.send(commands); };
    // Keys and buttons are held for a moment so that a frame sees them down; the modifier goes down first.
    const auto ctrl = [&send](const std::string& key) {
        send("keydown ctrl sleep 0.4 keydown " + key + " sleep 0.3 keyup " + key + " keyup ctrl sleep 0.5");
    };
    // Pressed at `from`, moved in steps of `step` pixels to the right, released. A stroke paints the cell under
    // the mouse each frame, so the steps are short and slow enough for a slow frame rate to see every cell.
    const auto drag = [&send](int fromX, int y, int steps, int step) {
        std::string commands = "mousemove " + std::to_string(fromX) + " " + std::to_string(y) +
                               " sleep 0.3 mousedown 1 sleep 0.3";
        for (int i = 1; i <= steps; ++i) {
            commands += " mousemove " + std::to_string(fromX + i * step) + " " + std::to_string(y) + " sleep 0.25";
        }
        send(commands + " sleep 0.3 mouseup 1 sleep 0.5");
    };
    // Ctrl+S, and the level as it was saved that time.
    size_t saves = 0;
    const auto save = [&]() {
        ctrl("s");
        ++saves;
        for (int wait = 0; wait < 50 && count_of(read_file(log), "Level \"VellicorLogo\" was saved") < saves; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        rapidjson::Document level;
        level.Parse(read_file(levelFile).c_str());
        return level;
    };
    const std::string enter = "keydown Return sleep 0.3 keyup Return sleep 0.5";

    send("key grave sleep 1.5 type --delay 60 editor");
    send(enter);
    const bool shown = wait_for_line(log, "\neditor\n", std::chrono::seconds(10));
    send("mousemove 1500 900 click 1 sleep 1");

    // A new object stands at the camera, the middle of the screen; 200 pixels at depth 0 are 200 / 12 units.
    ctrl("n");
    drag(960, 540, 4, 50);
    const rapidjson::Document moved = save();
    const Screenshot history = grab_screen_above(window);
    // Its right edge, 7.5 units right of its centre, dragged 60 pixels (5 units) further.
    drag(960 + 200 + 90 + 2, 540, 3, 20);
    const rapidjson::Document scaled = save();
    ctrl("z");
    const rapidjson::Document restored = save();

    // Key 2 takes the tile-map tool; a click off every object creates a map of one 15-unit cell (180 pixels)
    // there, and a drag four cells to the right paints a row of five.
    send("keydown 2 sleep 0.3 keyup 2 sleep 0.5");
    send("mousemove 480 840 sleep 0.3 click 1 sleep 0.5");
    drag(480, 840, 16, 45);
    const rapidjson::Document painted = save();

    send("mousemove 400 381 click 1 sleep 0.5 type --delay 60 quit");
    send(enter);
    const int status = run.wait_for_end(std::chrono::seconds(20));

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(shown) << said;
    EXPECT_NEAR(transform_pair(find_object(moved, ""), "Translation").x, 200.0f / 12.0f, 0.2f) << said;
    EXPECT_NEAR(transform_pair(find_object(scaled, ""), "Scale").x, 20.0f, 0.2f);
    EXPECT_NEAR(transform_pair(find_object(scaled, ""), "Translation").x, 200.0f / 12.0f + 2.5f, 0.2f);
    EXPECT_EQ(transform_pair(find_object(restored, ""), "Scale"), glm::vec2(15.0f));
    EXPECT_NEAR(transform_pair(find_object(restored, ""), "Translation").x, 200.0f / 12.0f, 0.2f);
    const rapidjson::Value* map = find_object(painted, "New Tilemap");
    ASSERT_NE(map, nullptr) << read_file(levelFile);
    const rapidjson::Value& tiles = (*map)["Tilemap"]["Tilemap"];
    ASSERT_EQ(tiles.Size(), 1u);
    ASSERT_EQ(tiles[0].Size(), 5u);
    for (rapidjson::SizeType x = 0; x < tiles[0].Size(); ++x) {
        EXPECT_EQ(tiles[0][x][0].GetUint(), 0u) << "cell " << x << " of " << read_file(levelFile);
    }
    // "Create Object" and "Move Object".
    EXPECT_EQ(history_entries(history), 2);
    EXPECT_EQ(error_lines(said), "");
    EXPECT_EQ(status, 0) << said;
}

} // namespace
