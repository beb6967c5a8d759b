// Macros in the real program under Xvfb: the console's "enable logger" records the keys and clicks xdotool
// sends, "disable logger" closes "InputLog.macro" in the save folder, written in the macro format, and "slurp"
// of that file (under a quoted name with a capital and a blank, as typed) plays it through the loopback
// injector: the fixture script hears the recorded keys again, in the same order, and the clicks.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace real_program;
using Strings = std::vector<std::string>;

// What was pressed, in order: key codes, and how many presses of a mouse button. Escape and X are the
// test's own probes for leaving the command field, left out.
struct Presses {
    Strings m_keys;
    int m_clicks = 0;

    void add(bool isMouse, const std::string& code) {
        if (isMouse) {
            ++m_clicks;
        } else if (code != "256" && code != "88") {
            m_keys.push_back(code);
        }
    }
};

// The presses of a macro whose every line is a delay ("%f") or an event: a key (three integers) or a click
// (two integers, two "%f" numbers); false when a line is neither or the delays and events do not alternate.
bool read_macro_presses(const std::string& macro, Presses& presses, int& events) {
    const std::regex delay(R"(\d+\.\d{6})");
    const std::regex key(R"((-?\d+) -?\d+ ([0-2]))");
    const std::regex click(R"([0-7] ([01]) -?\d+\.\d{6} -?\d+\.\d{6})");
    std::istringstream lines(macro);
    bool expectDelay = true;
    events = 0;
    for (std::string line; std::getline(lines, line); expectDelay = !expectDelay) {
        std::smatch match;
        if (expectDelay) {
            if (!std::regex_match(line, delay)) {
                return false;
            }
        } else if (std::regex_match(line, match, key)) {
            if (match[2] == "1") {
                presses.add(false, match[1]);
            }
        } else if (std::regex_match(line, match, click)) {
            if (match[1] == "1") {
                presses.add(true, "");
            }
        } else {
            return false;
        }
        events += expectDelay ? 0 : 1;
    }
    return expectDelay;
}

// What the watcher heard in log[from, to).
Presses heard_between(const std::string& log, size_t from, size_t to) {
    const std::regex event(R"(MacroWatcher (KeyPress|MousePress) (\d+) )");
    Presses heard;
    const std::string part = log.substr(from, to - from);
    for (std::sregex_iterator it(part.begin(), part.end(), event), end; it != end; ++it) {
        heard.add((*it)[1] == "MousePress", (*it)[2]);
    }
    return heard;
}

Strings sorted(Strings codes) {
    std::sort(codes.begin(), codes.end());
    return codes;
}

size_t end_of(const std::string& text, const std::string& line) {
    const size_t at = text.find(line);
    return at == std::string::npos ? text.size() : at + line.size();
}

TEST(MacroWindowGLTest, RecordedKeysAndClicksReplayIntoTheScripts) {
    if (const std::string missing = missing_requirements(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const PrivateScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X screen of the test's own could be started";
    TempFolder work;
    TempFolder home;
    prepare_fixture_directory("tests/fixtures/macro_window/Data", work.path());
    const fs::path log = console_log(home.path());
    const fs::path macro = log.parent_path() / "InputLog.macro";
    fs::create_symlink(macro, work.path() / "My Macro.macro");
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    const bool ready = wait_for_line(log, "MacroWatcher ready", std::chrono::seconds(60));
    const std::string window = ready ? find_window(pid) : std::string();
    const auto send = [&window](const std::string& commands) { send_input(window, commands); };
    // Escape held for a frame leaves the command field (the game hears keys again); X shows that it did.
    const auto leave_field = [&window, &log](const std::string& probe, const std::string& heard) {
        return send_until(window, "keydown Escape sleep 0.3 keyup Escape sleep 0.5 key " + probe, log, heard);
    };
    const std::string enable = "enable logger";
    const std::string disable = "disable logger";
    const std::string slurp = "slurp \"My Macro.macro\"";

    // Recording: Z, A, B and a click on the game; the click into the field for the last line is recorded too.
    send("key grave sleep 1");
    const bool started = enter_console_line(window, enable, log, "\n" + enable + "\n");
    send("keydown Escape sleep 0.3 keyup Escape");
    // The replay's own Escape comes after the slurp line: the recorded keys wait long enough for it.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const bool left = leave_field("z", "MacroWatcher KeyPress 90 ");
    const bool typed = send_until(window, "key --delay 150 a b", log, "MacroWatcher KeyPress 66 ");
    send("mousemove 1500 800 mousedown 1 sleep 0.3 mouseup 1 sleep 0.3");
    const bool stopped = enter_console_line(window, disable, log, "\n" + disable + "\n");
    const std::string recorded = read_file(macro);

    // Replay, once the field is left again.
    const bool slurped = enter_console_line(window, slurp, log, "\n" + slurp + "\n");
    const bool leftAgain = slurped && leave_field("x", "MacroWatcher KeyPress 88 ");
    std::string said = read_file(log);
    const Presses live = heard_between(said, end_of(said, "\n" + enable + "\n"), said.find("\n" + disable + "\n"));
    const size_t replayStart = end_of(said, "\n" + slurp + "\n");
    Presses replayed;
    for (const auto deadline = Clock::now() + std::chrono::seconds(60);
         replayed.m_keys.size() < live.m_keys.size() && Clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        said = read_file(log);
        replayed = heard_between(said, replayStart, said.size());
    }
    // The clicks come through in their recorded order too; the last one is the field's.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    said = read_file(log);
    replayed = heard_between(said, replayStart, said.size());
    enter_console_line(window, "quit", log, "Shutting down Engine");
    const int status = wait_for_exit(pid, std::chrono::seconds(30));

    said = read_file(log);
    ASSERT_TRUE(ready) << said;
    ASSERT_FALSE(window.empty()) << "no window of the program was found";
    ASSERT_TRUE(started && left && typed && stopped) << said;
    Presses macroPresses;
    int events = 0;
    ASSERT_TRUE(read_macro_presses(recorded, macroPresses, events)) << recorded;
    EXPECT_GE(events, 10) << recorded;   // Z, A and B down and up, two clicks' presses and releases
    // Recorded is what the scripts heard (the keys of one frame reach them last first)...
    EXPECT_EQ(sorted(macroPresses.m_keys), sorted(live.m_keys)) << recorded << said;
    EXPECT_EQ(sorted(macroPresses.m_keys), Strings({"65", "66", "90"})) << recorded;
    EXPECT_GE(macroPresses.m_clicks, 2) << recorded;
    // ...and played one event a frame, in the recorded order.
    ASSERT_TRUE(slurped && leftAgain) << said;
    EXPECT_EQ(replayed.m_keys, macroPresses.m_keys) << recorded << said;
    EXPECT_EQ(replayed.m_clicks, macroPresses.m_clicks) << recorded << said;
    EXPECT_EQ(status, 0) << said;
    for (const char* fault : {"Incorrect number of tokens", "Invalid mouse button", "Error simulating keypress",
                              "Invalid mouse state", "MacroWatcher gave up"}) {
        EXPECT_EQ(said.find(fault), std::string::npos) << fault << "\n" << said;
    }
}

} // namespace
