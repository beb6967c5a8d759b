// The console commands in the real program under Xvfb, typed with xdotool into the console of the game's
// first level: help, editor (its windows on screen), heal and skip on the game's own scripts, window sizes,
// fullscreen, and quit with exit code 0.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace real_program;

TEST(ConsoleCommandsGLTest, TypedCommandsActOnTheRunningGame) {
    std::string output;
    if (const std::string missing = missing_requirements(); !missing.empty() || !run_command("command -v xwd", output)) {
        GTEST_SKIP() << "needs the built program, an X display, xdotool and xwd";
    }
    const PrivateScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X screen of the test's own could be started";
    TempFolder work;
    TempFolder home;
    link_repository_data(work.path());
    const fs::path log = console_log(home.path());
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    const bool ready = wait_for_line(log, "Level \"Meadow\" was loaded", std::chrono::seconds(60));
    const std::string window = ready ? find_window(pid) : std::string();
    const auto send = [&window, &output](const std::string& commands) {
        run_command("xdotool windowfocus --sync " + window + " " + commands, output);
    };
    // "type" takes every word after it, so it ends each call; Return is held so a frame sees it down.
    const auto enter_line = [&send](const std::string& line) {
        send("type --delay 40 '" + line + "'");
        send("keydown Return sleep 0.2 keyup Return sleep 0.3");
    };
    send("key grave sleep 0.5");
    enter_line("help");
    const bool listed = wait_for_line(log, "Available commands:", std::chrono::seconds(5));

    const Screenshot before = grab_screen();
    enter_line("editor");
    run_command("sleep 0.5", output);
    const Screenshot after = grab_screen();
    // The editor's windows took the focus as they appeared: a click puts it back into the command field
    // (at the console's bottom, right of the Properties window that covers the console's left part).
    send("mousemove 400 381 click 1 sleep 0.5");

    enter_line("heal 10");
    const bool healed = wait_for_line(log, "Healed for 10", std::chrono::seconds(5));
    enter_line("skip");
    const bool skipped = wait_for_line(log, "Skipped to next level", std::chrono::seconds(5)) &&
                         wait_for_line(log, "Level \"Cliffs\" was loaded", std::chrono::seconds(10));
    enter_line("win_resize -5 600");
    enter_line("fullscreen");
    enter_line("win_resize 1280 720");
    // The window manager's part is the program's own here: a slow frame may take a while to get there.
    std::string geometry;
    for (int attempt = 0; attempt < 40 && geometry.find("1280x720") == std::string::npos; ++attempt) {
        run_command("sleep 0.25; xdotool getwindowgeometry " + window, geometry);
    }
    enter_line("quit");
    const int status = wait_for_exit(pid, std::chrono::seconds(20));

    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    ASSERT_FALSE(window.empty()) << "no window of the program was found";
    EXPECT_TRUE(listed) << said;
    // The Hierarchy window's title bar (W - 200, 20) appears with the editor.
    ASSERT_FALSE(after.empty());
    EXPECT_NE(before.at(1800, 28), after.at(1800, 28));
    EXPECT_TRUE(healed) << said;
    EXPECT_TRUE(skipped) << said;
    EXPECT_NE(geometry.find("1280x720"), std::string::npos) << geometry;
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("Shutting down Engine"), std::string::npos);
}

} // namespace
