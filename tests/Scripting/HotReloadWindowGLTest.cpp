// Hot reload in the real program: a script changed while the pointer is outside the window is reloaded when
// it comes back in, and the object runs the new version.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace real_program;

TEST(HotReloadWindowGLTest, ScriptChangedOutsideTheWindowIsReloadedWhenThePointerComesBack) {
    ProgramRun run;
    if (const std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/hot_reload/Data", work); };
    const bool ready = run.start(prepare, "Pulse runs v1 on Reloader", std::chrono::seconds(60));
    const fs::path script = run.work() / "Data/Scripts/Pulse.lua";
    const std::string& window = run.window();
    std::string output;
    // Windowed and smaller than the screen (a fullscreen window never sees the pointer come in), then the
    // pointer leaves, the script changes, and the pointer comes back.
    run_command("xdotool windowfocus --sync " + window + " key F11", output);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run_command("xdotool windowsize --sync " + window + " 640 480 windowmove --sync " + window + " 0 0", output);
    const std::string out = "xdotool windowraise " + window + " mousemove --window " + window + " 700 500";
    const std::string in = "xdotool windowraise " + window + " mousemove --window " + window + " 300 200";
    run_command(out, output);
    std::string text = read_file(script);
    text.replace(text.find("\"v1\""), 4, "\"v2\"");
    write_file(script, text);
    fs::last_write_time(script, fs::last_write_time(script) + std::chrono::seconds(2));
    // The screen is the test's own: nothing else takes the pointer, so it comes in once.
    run_command(in, output);
    const bool reloaded = wait_for_line(run.log(), "Pulse runs v2 on Reloader", std::chrono::seconds(20));
    send_until(window, "key q", run.log(), "Shutting down Engine");
    const int status = run.wait_for_end(std::chrono::seconds(30));
    const std::string said = run.said();

    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(reloaded) << said;
    EXPECT_NE(said.find("!!! Script 'Data/Scripts/Pulse.lua' has been modified !!!"), std::string::npos) << said;
    EXPECT_NE(said.find("===== Begin Rebuild ======"), std::string::npos);
    EXPECT_NE(said.find("===== Rebuild Complete! ("), std::string::npos);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
    EXPECT_EQ(said.find("Pulse gave up waiting"), std::string::npos);
}

} // namespace
