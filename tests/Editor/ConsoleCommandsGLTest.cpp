// The console commands in the real program under Xvfb, typed with xdotool into the console of the game's
// first level (reached through the main menu's Play): help, heal and skip on the game's own scripts, a refused
// window size, and quit with exit code 0.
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

    const bool menu = wait_for_line(log, "Level \"MainMenu\" was loaded", std::chrono::seconds(60));
    const std::string window = menu ? find_window(pid) : std::string();
    const bool ready = menu && send_until(window, "sleep 1 mousemove 960 540 sleep 0.2 click 1", log, "Level \"Meadow\" was loaded");
    const auto send = [&window](const std::string& commands) { send_input(window, commands); };
    // "type" takes every word after it, so it ends each call; Return is held so a frame sees it down.
    // Each line is typed into the command field until what it does shows in the log: on a busy machine a
    // frame can miss a click or a short press of Return. A line left in the field is selected and erased.
    const auto enter_until = [&](const std::string& line, const std::string& shows) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            send("mousemove 400 381 click 1 sleep 0.3");
            send("type --delay 40 '" + line + "'");
            send("keydown Return sleep 0.4 keyup Return");
            if (wait_for_line(log, shows, std::chrono::seconds(5))) {
                return true;
            }
            send("key ctrl+a BackSpace");
        }
        return false;
    };
    send("key grave sleep 1");
    const bool listed = enter_until("help", "Available commands:");
    const bool healed = enter_until("heal 10", "Healed for 10");
    const bool skipped = enter_until("skip", "Skipped to next level") &&
                         wait_for_line(log, "Level \"Cliffs\" was loaded", std::chrono::seconds(10));
    const bool refused = enter_until("win_resize -5 600", "Refused window size -5x600");
    enter_until("quit", "Shutting down Engine");
    const int status = wait_for_exit(pid, std::chrono::seconds(20));

    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    ASSERT_FALSE(window.empty()) << "no window of the program was found";
    EXPECT_TRUE(listed) << said;
    EXPECT_TRUE(healed) << said;
    EXPECT_TRUE(skipped) << said;
    EXPECT_TRUE(refused) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("Shutting down Engine"), std::string::npos);
}

} // namespace
