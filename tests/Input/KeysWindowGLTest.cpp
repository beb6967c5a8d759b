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
    if (const std::string missing = missing_requirements(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    TempFolder work;
    TempFolder home;
    prepare_fixture_directory("tests/fixtures/input_window/Data", work.path());
    const fs::path log = console_log(home.path());
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    // The script's Init runs once the textures are loaded and the level is read: its handlers are listening.
    const bool ready = wait_for_line(log, "KeyWatcher ready", std::chrono::seconds(60));
    const std::string window = ready ? find_window(pid) : std::string();
    send_until(window, "key --delay 100 a b", log, "KeyWatcher saw A and B");
    const int status = wait_for_exit(pid, std::chrono::seconds(60));
    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    EXPECT_FALSE(window.empty()) << "no window of the program was found";
    EXPECT_EQ(status, 0) << said;
    // Key codes arrive as integers: "65", never "65.0".
    EXPECT_NE(said.find("KeyWatcher KeyPress 65 "), std::string::npos) << said;
    EXPECT_NE(said.find("KeyWatcher KeyPress 66 "), std::string::npos) << said;
    EXPECT_NE(said.find("KeyWatcher saw A and B"), std::string::npos) << said;
    EXPECT_EQ(said.find("KeyWatcher gave up waiting"), std::string::npos) << said;
}

} // namespace
