// The editor's shortcuts and Save window in the real program under Xvfb, on a copy of the game's data, driven
// with xdotool: "editor" in the console, Ctrl+N, Ctrl+Shift+S, a name typed and Enter write the new object
// into that level; Ctrl+Z and Ctrl+S write it again without the object; F5 and F6 run and stop the level; the
// menu bar shows across the top of the screen.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace real_program;

// The object Ctrl+N creates is the only one without a name.
bool holds_new_object(const fs::path& level) {
    return read_file(level).find("\"Name\": \"\"") != std::string::npos;
}

// The dark menu bar (its grey, 36 of 255) with white text on it, along the top rows of the screen right of
// the console window.
bool shows_menu_bar(const Screenshot& shot) {
    int grey = 0;
    int white = 0;
    for (int y = 2; y < 17; ++y) {
        for (int x = 720; x < 1900; ++x) {
            const auto [r, g, b] = shot.at(x, y);
            grey += (r >= 33 && r <= 39 && g >= 33 && g <= 39 && b >= 33 && b <= 39) ? 1 : 0;
            white += (r > 200 && g > 200 && b > 200) ? 1 : 0;
        }
    }
    return grey > 3000 && white > 100;
}

TEST(EditorSavingGLTest, ShortcutsAndTheSaveWindowWriteTheLevel) {
    ProgramRun run;
    if (const std::string missing = run.missing({"xwd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    // A level without menu buttons: a click into an editor window would press one under it.
    const auto prepare = [](const fs::path& work) {
        copy_repository_data(work);
        skip_main_menu(work, "Meadow");
    };
    const bool ready = run.start(prepare, "Level \"Meadow\" was loaded", std::chrono::seconds(60));
    const fs::path log = run.log();
    const fs::path saved = run.work() / "Data/Levels/EditorProbe.json";
    const std::string& window = run.window();
    const auto send = [&run](const std::string& commands) { run.send(commands); };
    // Keys are held for a moment so that a frame sees them down; a modifier counts once a frame has seen it
    // held, so it goes down first. "type" takes every word after it, so it ends a call.
    const auto chord = [&send](const std::string& modifiers, const std::string& key) {
        std::string down;
        std::string up;
        for (size_t start = 0; start < modifiers.size();) {
            const size_t end = modifiers.find(' ', start);
            const std::string modifier = modifiers.substr(start, end - start);
            down += "keydown " + modifier + " ";
            up += "keyup " + modifier + " ";
            start = end == std::string::npos ? modifiers.size() : end + 1;
        }
        send(down + "sleep 0.4 keydown " + key + " sleep 0.3 keyup " + key + " " + up + "sleep 0.5");
    };
    const std::string enter = "keydown Return sleep 0.3 keyup Return sleep 0.5";

    // The editor is shown from the console; a click beside the windows lets go of the console's field.
    send("key grave sleep 1.5 type --delay 60 editor");
    send(enter);
    const bool shown = wait_for_line(log, "\neditor\n", std::chrono::seconds(10));
    send("mousemove 1500 900 click 1 sleep 1");
    const Screenshot shot = grab_screen_above(window);

    chord("ctrl", "n");
    chord("ctrl shift", "s");
    // The Save window sits in the middle of the screen, its name field right of its button.
    send("mousemove 960 546 click 1 sleep 0.5 type --delay 60 EditorProbe");
    send(enter);
    const bool first = wait_for_line(log, "Level \"EditorProbe\" was saved", std::chrono::seconds(10));
    const bool withObject = first && holds_new_object(saved);

    chord("ctrl", "z");
    chord("ctrl", "s");
    bool second = false;
    for (int wait = 0; wait < 50 && !second; ++wait) {
        second = count_of(read_file(log), "Level \"EditorProbe\" was saved") >= 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const bool withoutObject = second && !holds_new_object(saved);

    send("keydown F5 sleep 0.3 keyup F5 sleep 1");
    const bool ran = wait_for_line(log, "Components enabled (", std::chrono::seconds(10));
    send("keydown F6 sleep 0.3 keyup F6 sleep 1");
    // Into the console's field, emptied first.
    send("mousemove 400 381 click 1 sleep 0.5 key ctrl+a BackSpace");
    send("type --delay 60 quit");
    send(enter);
    const int status = run.wait_for_end(std::chrono::seconds(20));

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(shown) << said;
    EXPECT_TRUE(shows_menu_bar(shot));
    EXPECT_TRUE(first) << said;
    EXPECT_TRUE(withObject) << read_file(saved);
    EXPECT_TRUE(second) << said;
    EXPECT_TRUE(withoutObject) << read_file(saved);
    EXPECT_TRUE(ran) << said;
    for (const char* line : {"Objects moved to level backup (", "ObjectMgr cleared (",
                             "Objects copied back into ObjectMgr (", "Components enabled ("}) {
        EXPECT_EQ(count_of(said, line), 1u) << line;
    }
    EXPECT_EQ(error_lines(said), "");
    EXPECT_EQ(status, 0) << said;
}

} // namespace
