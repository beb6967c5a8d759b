// The whole path of a key press in the real program under Xvfb: xdotool types into the program's window, the
// window's callbacks feed the input manager, and a fixture script's "KeyPress" handler prints what it got to
// "Console.log" in the save folder, then quits the program.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace real_program;

TEST(KeysWindowGLTest, KeysTypedIntoTheWindowReachTheScriptsKeyPressHandler) {
    ProgramRun run;
    if (const std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/input_window/Data", work); };
    // The script's Init runs once the textures are loaded and the level is read: its handlers are listening.
    const bool ready = run.start(prepare, "KeyWatcher ready", std::chrono::seconds(60));
    send_until(run.window(), "key --delay 100 a b", run.log(), "KeyWatcher saw A and B");
    const int status = run.wait_for_end(std::chrono::seconds(60));
    const std::string said = run.said();
    ASSERT_TRUE(ready) << "the program never got its window up\n" << said;
    EXPECT_EQ(status, 0) << said;
    // Key codes arrive as integers: "65", never "65.0".
    EXPECT_NE(said.find("KeyWatcher KeyPress 65 "), std::string::npos) << said;
    EXPECT_NE(said.find("KeyWatcher KeyPress 66 "), std::string::npos) << said;
    EXPECT_NE(said.find("KeyWatcher saw A and B"), std::string::npos) << said;
    EXPECT_EQ(said.find("KeyWatcher gave up waiting"), std::string::npos) << said;
}

} // namespace
