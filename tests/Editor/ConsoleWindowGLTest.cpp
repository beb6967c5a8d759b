// The console of the real program under Xvfb, driven with xdotool while the editor is hidden: the grave
// accent opens it, a typed line reaches "Console.log" as its echo, and after a click outside the field the
// accent closes it again (a line typed then is not taken).
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using namespace real_program;

bool has_line(const std::string& log, const std::string& line) {
    return log.find("\n" + line + "\n") != std::string::npos;
}

TEST(ConsoleWindowGLTest, GraveOpensTheConsoleAndATypedLineIsEchoed) {
    if (const std::string missing = missing_requirements(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const PrivateScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X screen of the test's own could be started";
    TempFolder work;
    TempFolder home;
    link_repository_data(work.path());
    const fs::path log = console_log(home.path());
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    // The main menu: the logo before it would take the first key for itself.
    const bool ready = wait_for_line(log, "Level \"MainMenu\" was loaded", std::chrono::seconds(60));
    const std::string window = ready ? find_window(pid) : std::string();
    const auto send = [&window](const std::string& commands) { send_input(window, commands); };
    // "type" takes every word after it as text, so it ends each call. Dear ImGui sees a key only while it is
    // down at a frame start: Return is held for a moment. The pauses leave a busy machine's frames time to
    // open the console and focus its field.
    const std::string enter = "keydown Return sleep 0.5 keyup Return sleep 0.5";
    send("key grave sleep 3 type --delay 60 hello");
    send(enter);
    const bool echoed = wait_for_line(log, "\nhello\n", std::chrono::seconds(10));
    send("mousemove 1500 900 click 1 sleep 1 key grave sleep 2 type --delay 60 world");
    send(enter);
    send("sleep 1 key grave sleep 3 type --delay 60 again");
    send(enter);
    const bool reopened = wait_for_line(log, "\nagain\n", std::chrono::seconds(10));
    kill(pid, SIGTERM);
    wait_for_exit(pid, std::chrono::seconds(10));

    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    ASSERT_FALSE(window.empty()) << "no window of the program was found";
    EXPECT_TRUE(echoed) << said;
    EXPECT_FALSE(has_line(said, "`hello")) << "the accent that opened the console was typed into it";
    EXPECT_FALSE(has_line(said, "world")) << "a line was taken while the console was closed";
    EXPECT_TRUE(reopened) << said;
}

} // namespace
