// The playthrough macro replayed in the deterministic run, twice in a 320x180 window and twice at the default
// 1920x1080 (its menus are driven by keys, so the window's size does not matter), all four at once, each run with
// a fresh home: all reach "new_end_level"; the state dumped at the frames the run keeps (every space's level and
// object position, the player's health, each sound's state; the main menu, each level, the pause menu and the
// last frame among them) is the same in all, and those frames' pixels the same in the two runs of each size; no
// run logs a warning or an error; on the way the player jumped, bounced, picked something up, was hurt and
// finished levels (their sounds started), and the macro's rebinding reached the player's key bindings file.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace real_program;

const char MACRO[] = "Data/Macros/playthrough.macro";
const char SMALL_SCREEN[] = "320x180x24";   // the screen the macro is recorded on (scripts/make_playthrough.sh)
const char DEFAULT_SCREEN[] = "1920x1080x24";

fs::path runner_path() { return fs::read_symlink("/proc/self/exe").parent_path() / "replay_runner"; }

struct ReplayRun {
    TempFolder home;
    TempFolder out;
    bool ended = false;
    std::string output;

    std::string log() const { return read_file(console_log(home.path())); }
    std::string state() const { return read_file(out.path() / "state.txt"); }
    std::string picture(const std::string& name) const { return read_file(out.path() / (name + ".rgba")); }
};

void play(ReplayRun& run, const std::string& display) {
    const std::string command = "DISPLAY=" + display + " HOME=" + run.home.str() + " XDG_DOCUMENTS_DIR=" + run.home.str() + "Documents" +
                                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + runner_path().string() +
                                " play " + MACRO + " " + run.out.str() + " 2>&1";
    run.ended = run_command(command, run.output);
}

// The log's WARNING and ERROR lines, one a line.
std::string complaints(const std::string& log) {
    std::istringstream lines(log);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" - ERROR: ") != std::string::npos || line.find(" - WARNING: ") != std::string::npos) {
            found += line + "\n";
        }
    }
    return found;
}

TEST(ReplayGLTest, ThePlaythroughReachesTheEndTheSameWayEveryTime) {
    std::string output;
    if (!fs::exists(runner_path()) || !run_command("command -v Xvfb", output)) {
        GTEST_SKIP() << "needs the built replay_runner and Xvfb";
    }
    // Each screen names itself in DISPLAY as it starts: the runs are told theirs.
    const PrivateScreen defaultScreen(DEFAULT_SCREEN);
    const std::string defaultDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const PrivateScreen smallScreen(SMALL_SCREEN);
    const std::string smallDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ASSERT_TRUE(defaultScreen.ok() && smallScreen.ok()) << "no X screen of the test's own could be started";
    // Side by side: each draws into targets of its own and takes its input from its macro.
    struct Pair {
        const char* size;
        const std::string& display;
        ReplayRun runs[2];
    };
    Pair pairs[] = {{"320x180", smallDisplay, {}}, {"1920x1080", defaultDisplay, {}}};
    std::vector<std::thread> players;
    for (Pair& pair : pairs) {
        for (ReplayRun& run : pair.runs) {
            players.emplace_back([&run, &pair] { play(run, pair.display); });
        }
    }
    for (std::thread& player : players) {
        player.join();
    }

    for (const Pair& pair : pairs) {
        for (const ReplayRun& run : pair.runs) {
            ASSERT_TRUE(run.ended) << pair.size << "\n" << run.output;
        }
    }
    const std::string state = pairs[0].runs[0].state();
    EXPECT_NE(state.find("== pause at frame"), std::string::npos) << state;
    EXPECT_NE(state.find("space Pause level \"PauseLevel\""), std::string::npos) << state;
    EXPECT_NE(state.find("space Game level \"new_end_level\""), std::string::npos) << state;
    // What the playthrough must hold shows in the sounds started on the way.
    const std::string end = state.substr(std::min(state.find("== end"), state.size()));
    for (const char* sound : {"SFX/Jump", "SFX/Bounce", "SFX/Pickup", "SFX/Hit", "SFX/LevelEnd"}) {
        const size_t at = end.find(std::string("\"event:/") + sound + "\"");
        EXPECT_TRUE(at != std::string::npos && end.find(" starts 0 ", at) != end.find(" starts ", at))
            << sound << " never played on the way\n" << end;
    }
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.size);
        const ReplayRun& first = pair.runs[0];
        const ReplayRun& second = pair.runs[1];
        EXPECT_EQ(first.state(), state) << "this size's run went another way";
        EXPECT_EQ(second.state(), state) << "a second run of this size went another way";
        // The main menu, the pause menu over the game and the last frame, and the others the run kept.
        for (const char* name : {"menu", "pause", "end"}) {
            EXPECT_TRUE(fs::exists(first.out.path() / (std::string(name) + ".rgba"))) << name;
        }
        for (const auto& entry : fs::directory_iterator(first.out.path())) {
            if (entry.path().extension() == ".rgba") {
                const std::string name = entry.path().stem().string();
                SCOPED_TRACE(name);
                const std::string picture = first.picture(name);
                EXPECT_FALSE(picture.empty());
                EXPECT_TRUE(picture == second.picture(name)) << "the frame's pixels differ between the runs";
            }
        }
        for (const ReplayRun& run : pair.runs) {
            EXPECT_EQ(complaints(run.log()), "");
            const std::string bindings = read_file(run.home.path() / "Documents/My Games/Quillmoor/Keybindings.json");
            EXPECT_NE(bindings.find("\"Binding\": 75"), std::string::npos) << "jump was not rebound to K\n" << bindings;
        }
    }
}

} // namespace
