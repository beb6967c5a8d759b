// Macros in the real program under Xvfb: the console's "enable logger" records the keys and clicks xdotool
// sends, "disable logger" closes "InputLog.macro" in the save folder in the macro format, and "slurp" of that
// file (under a name quoted, its capitals and blank kept) plays them again through the loopback injector: a
// fixture script's lines for them show in "Console.log" a second time.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace real_program;

size_t count_of(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

// Every line a delay ("%f") or an event: a key (three integers) or a click (two integers, two "%f" numbers).
bool in_macro_format(const std::string& macro, int& events) {
    const std::regex delay(R"(\d+\.\d{6})");
    const std::regex key(R"(-?\d+ -?\d+ [0-2])");
    const std::regex click(R"([0-7] [01] -?\d+\.\d{6} -?\d+\.\d{6})");
    std::istringstream lines(macro);
    bool expectDelay = true;
    events = 0;
    for (std::string line; std::getline(lines, line); expectDelay = !expectDelay) {
        if (expectDelay ? !std::regex_match(line, delay)
                        : !std::regex_match(line, key) && !std::regex_match(line, click)) {
            return false;
        }
        events += expectDelay ? 0 : 1;
    }
    return expectDelay;
}

TEST(MacroWindowGLTest, RecordedKeysAndClicksReplayIntoTheScripts) {
    if (const std::string missing = missing_requirements(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    TempFolder work;
    TempFolder home;
    prepare_fixture_directory("tests/fixtures/macro_window/Data", work.path());
    const fs::path log = console_log(home.path());
    const fs::path macro = log.parent_path() / "InputLog.macro";
    // The recording under a short name with a capital and a blank, typed quickly, as typed.
    fs::create_symlink(macro, work.path() / "My Macro.macro");
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    const bool ready = wait_for_line(log, "MacroWatcher ready", std::chrono::seconds(60));
    const std::string window = ready ? find_window(pid) : std::string();
    const auto send = [&window](const std::string& commands) { send_input(window, commands); };
    // Dear ImGui sees a key only while it is down at a frame start, and takes Enter before text typed in the
    // same frame: a typed line is given a second before Return, which is held for a moment. Another test's
    // program may take the focus as its window appears, so a line is typed again (the field clicked, its text
    // selected) until its echo shows.
    const auto enter_line = [&](const std::string& line) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (attempt > 0) {
                send("mousemove 200 381 click 1 sleep 1 key ctrl+a");
            }
            send("type --delay 120 '" + line + "'");
            send("sleep 1 keydown Return sleep 0.5 keyup Return");
            if (wait_for_line(log, "\n" + line + "\n", std::chrono::seconds(5))) {
                return true;
            }
        }
        return false;
    };
    // A click outside the console leaves the command field, so that the game hears the keys again.
    const std::string leave = "mousemove 1500 800 click 1 sleep 0.5";
    send("key grave sleep 1");
    const bool started = enter_line("enable logger");
    // A pause first, which playback waits out again: by then the command field has been left once more.
    send(leave);
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const bool heard = send_until(window, "key --delay 150 a b", log, "MacroWatcher KeyPress 66");
    // Into the field again, by a click on it (recorded too) at the console's bottom.
    send("mousemove 200 381 click 1 sleep 1");
    const bool stopped = enter_line("disable logger");
    const std::string recorded = read_file(macro);
    const std::string live = read_file(log);
    const size_t as = count_of(live, "MacroWatcher KeyPress 65 ");
    const size_t bs = count_of(live, "MacroWatcher KeyPress 66 ");
    const bool slurped = enter_line("slurp \"My Macro.macro\"");
    send(leave);
    // The replay has come through once B was pressed as often again.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (count_of(read_file(log), "MacroWatcher KeyPress 66 ") < 2 * bs && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    send_until(window, "key q", log, "Shutting down Engine");
    const int status = wait_for_exit(pid, std::chrono::seconds(30));

    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    ASSERT_FALSE(window.empty()) << "no window of the program was found";
    EXPECT_TRUE(started) << said;
    EXPECT_TRUE(heard) << said;
    EXPECT_TRUE(stopped) << said;
    EXPECT_TRUE(slurped) << said;
    int events = 0;
    EXPECT_TRUE(in_macro_format(recorded, events)) << recorded;
    EXPECT_GE(events, 8) << recorded;   // a and b down and up, the two clicks' presses and releases
    EXPECT_EQ(status, 0) << said;
    // Every key the scripts heard while recording, heard once more from the macro.
    EXPECT_GE(as, 1u);
    EXPECT_EQ(count_of(said, "MacroWatcher KeyPress 65 "), 2 * as) << said;
    EXPECT_EQ(count_of(said, "MacroWatcher KeyPress 66 "), 2 * bs) << said;
    // At least the click into the field, live and replayed: a click that leaves the field is made while the
    // field holds the input, so the scripts hear it only when its replay comes after the field was left.
    EXPECT_GE(count_of(said, "MacroWatcher MousePress 0 "), 2u) << said;
    EXPECT_EQ(said.find("Incorrect number of tokens"), std::string::npos) << said;
    EXPECT_EQ(said.find("MacroWatcher gave up"), std::string::npos) << said;
}

} // namespace
