// The game from the outside: the real program under Xvfb, in a copy of the game's data whose first level also
// holds a probe script. It shows the logo, moves on to the main menu by itself, Play is clicked, the player runs right and
// jumps on keys typed with xdotool, the probe ends the program, and "Console.log" tells it all without an error.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace real_program;

const char FIRST_LEVEL[] = "Meadow";

// The game's data with the probe: its script, and an object running it appended to the first level.
void prepare_working_directory(const fs::path& work) {
    prepare_game_with_probe(work, FIRST_LEVEL, "tests/fixtures/e2e/Scripts/E2EProbe.lua",
                            R"({"Name": "E2EProbe", "Behavior": {"BehaviorScripts": {"E2EProbe": {}}}})");
}

struct Position {
    bool found = false;
    float x = 0.0f;
    float y = 0.0f;
};

// The position in the probe's line "E2EProbe <what> x=<x> y=<y>".
Position reported(const std::string& log, const std::string& what) {
    Position position;
    const std::string key = "E2EProbe " + what + " x=";
    const size_t at = log.find(key);
    if (at != std::string::npos) {
        position.found = std::sscanf(log.c_str() + at + key.size(), "%f y=%f", &position.x, &position.y) == 2;
    }
    return position;
}

// Each text appears, and after the one before it.
void expect_in_order(const std::string& log, const std::vector<std::string>& texts) {
    size_t from = 0;
    for (const std::string& text : texts) {
        const size_t at = log.find(text, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << text;
        from = at == std::string::npos ? from : at;
    }
}

TEST(EndToEndGLTest, PlayerRunsAndJumpsInTheFirstLevelAndTheGameEndsCleanly) {
    ProgramRun run;
    if (const std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    // The logo moves on to the main menu by itself; Play sits at the centre. The probe's Init means the first
    // level is playing.
    const bool menu = run.start(prepare_working_directory, "Level \"MainMenu\" was loaded");
    const std::string& window = run.window();
    const fs::path log = run.log();
    const bool playing = menu && send_until(window, "sleep 1 mousemove 960 540 sleep 0.3 click 1", log, "E2EProbe start");
    // Each key is held until the probe saw what it does, however slowly the frames come.
    const auto hold_until = [&run, &log](const std::string& key, const std::string& line) {
        run.send("keydown " + key);
        const bool seen = wait_for_line(log, line, std::chrono::seconds(30));
        run.send("keyup " + key);
        return seen;
    };
    const bool ran = playing && hold_until("d", "E2EProbe ran right");
    const bool jumped = ran && hold_until("w", "E2EProbe took off") &&
                        wait_for_line(log, "E2EProbe landed", std::chrono::seconds(30));
    const int status = run.wait_for_end(std::chrono::seconds(60));

    const std::string said = run.said();
    ASSERT_TRUE(playing) << said;
    EXPECT_TRUE(ran) << said;
    EXPECT_TRUE(jumped) << said;
    EXPECT_EQ(status, 0) << said;

    const Position start = reported(said, "start");
    const Position right = reported(said, "ran right");
    const Position takeOff = reported(said, "took off");
    const Position peak = reported(said, "landed after a peak at");
    ASSERT_TRUE(start.found && right.found && takeOff.found && peak.found) << said;
    EXPECT_GT(right.x, start.x + 9.0f) << said;
    EXPECT_GT(peak.y - takeOff.y, 10.0f) << "a jump rises about two and a half times the player's height\n" << said;
    EXPECT_EQ(said.find("E2EProbe gave up"), std::string::npos);

    expect_in_order(said, {"Initializing Engine", "Level \"VellicorLogo\" was loaded", "Level \"MainMenu\" was loaded",
                           "Level \"" + std::string(FIRST_LEVEL) + "\" was loaded", "E2EProbe start",
                           "Shutting down Engine"});
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
