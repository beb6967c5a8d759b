// Macros in the real program under Xvfb: the console's "enable logger" records the keys and clicks xdotool
// sends, the line typed into the console included, "disable logger" closes "InputLog.macro" in the save folder,
// written in the macro format, and "slurp" of that file (under a quoted name with a capital and a blank, as
// typed) plays it through the loopback injector: the fixture script hears the recorded keys again, in the same
// order, and the click, and the replayed console line runs again.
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

// What was pressed, in order: key codes, and how many presses of a mouse button. Escape, which only leaves the
// command field, is left out, and so is Shift: replayed, it plays before or after the field takes the focus
// back from the slurp line, as the time taken to type that line falls against its recorded delay.
struct Presses {
    Strings m_keys;
    int m_clicks = 0;

    void add(bool isMouse, const std::string& code) {
        if (isMouse) {
            ++m_clicks;
        } else if (code != "256" && code != "340") {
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

size_t end_of(const std::string& text, const std::string& line) {
    const size_t at = text.find(line);
    return at == std::string::npos ? text.size() : at + line.size();
}

TEST(MacroWindowGLTest, RecordedKeysClicksAndConsoleLinesReplay) {
    ProgramRun run;
    if (std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) {
        prepare_fixture_directory("tests/fixtures/macro_window/Data", work);
    };
    const bool ready = run.start(prepare, "MacroWatcher ready", std::chrono::seconds(60));
    const fs::path log = run.log();
    const fs::path macro = run.save_folder() / "InputLog.macro";
    fs::create_symlink(macro, run.work() / "My Macro.macro");
    // A console line: "type" takes every word after it, so Return goes on its own.
    const auto enter = [&run](const std::string& commands) {
        send_input(run.window(), commands);
        send_input(run.window(), "key Return");
    };
    const std::string enable = "enable logger";
    const std::string disable = "disable logger";
    const std::string slurp = "slurp \"My Macro.macro\"";

    // Recording: Shift first (on replay it takes whatever frame its delay falls on after the slurp line, so that
    // the events after it keep their recorded spacing), Escape out of the field, Z, A, B and a click on the game, the console
    // closed and opened again with the grave accent, and the line that stops the recording typed into it.
    bool started = false;
    if (ready) {
        enter("key grave sleep 1.5 type --delay 60 '" + enable + "'");
        started = wait_for_line(log, "\n" + enable + "\n", std::chrono::seconds(10));
    }
    if (started) {
        enter("sleep 0.5 key shift sleep 1 key Escape sleep 0.5 key --delay 300 z a b sleep 0.3 mousemove 1500 800 "
              "click 1 sleep 0.5 key grave sleep 0.5 key grave sleep 1 type --delay 60 '" + disable + "'");
    }
    const bool stopped = started && wait_for_line(log, "\n" + disable + "\n", std::chrono::seconds(20));
    const std::string recorded = read_file(macro);

    // Replay, typed into the field the recording left focused: the same keys and click reach the scripts, and
    // the replayed console line stops the logger a second time.
    if (stopped) {
        enter("sleep 0.5 type --delay 60 '" + slurp + "'");
    }
    const auto replayedLine = [&run, &disable] { return count_of(run.said(), "\n" + disable + "\n") >= 2; };
    for (int wait = 0; stopped && wait < 300 && !replayedLine(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const bool replayedAll = replayedLine();
    if (replayedAll) {
        enter("sleep 0.5 type --delay 60 quit");
    }
    const int status = run.wait_for_end(std::chrono::seconds(30));

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    ASSERT_TRUE(started && stopped) << said;
    Presses macroPresses;
    int events = 0;
    ASSERT_TRUE(read_macro_presses(recorded, macroPresses, events)) << recorded;
    const size_t replayStart = end_of(said, "\n" + slurp + "\n");
    const Presses live = heard_between(said, end_of(said, "\n" + enable + "\n"), said.find("\n" + disable + "\n"));
    const Presses replayed = heard_between(said, replayStart, said.find("\n" + disable + "\n", replayStart));
    // The scripts heard Z, A, B and the grave accent twice; Shift and the typed line went to the field alone.
    EXPECT_EQ(live.m_keys, Strings({"90", "65", "66", "96", "96"})) << said;
    EXPECT_EQ(live.m_clicks, 1) << said;
    // Recorded: all of it, the typed line's letters and its Return included.
    const Strings typed = {"68", "73", "83", "65", "66", "76", "69", "32", "76", "79", "71", "71", "69", "82", "257"};
    ASSERT_GE(macroPresses.m_keys.size(), typed.size()) << recorded;
    EXPECT_EQ(Strings(macroPresses.m_keys.end() - static_cast<std::ptrdiff_t>(typed.size()), macroPresses.m_keys.end()),
              typed)
        << recorded;
    EXPECT_EQ(macroPresses.m_clicks, 1) << recorded;
    // Replayed one event a frame, in the recorded order, into the scripts and into the console.
    ASSERT_TRUE(replayedAll) << said;
    EXPECT_EQ(replayed.m_keys, live.m_keys) << recorded << said;
    EXPECT_EQ(replayed.m_clicks, live.m_clicks) << said;
    EXPECT_EQ(status, 0) << said;
    for (const char* fault : {"Incorrect number of tokens", "Invalid mouse button", "Error simulating keypress",
                              "Invalid mouse state", "MacroWatcher gave up"}) {
        EXPECT_EQ(said.find(fault), std::string::npos) << fault << "\n" << said;
    }
}

} // namespace
