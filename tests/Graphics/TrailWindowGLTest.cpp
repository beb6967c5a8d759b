// Motion blur in the real program under Xvfb: a fixture level's ghost swings from side to side leaving a
// trail; typing T lets the trail fade out over half a second, and the screen read back through xwd shows the
// trail before and only the ghost after.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace real_program;

// Pixels of the ghost's row that are not the background (238, 177, 120): the ghost (72 wide) and its trail.
int row_coverage(const Screenshot& shot) {
    int count = 0;
    for (int x = 0; x < shot.width; ++x) {
        const auto [r, g, b] = shot.at(x, 540);
        count += std::abs(r - 238) + std::abs(g - 177) + std::abs(b - 120) > 12;
    }
    return count;
}

TEST(TrailWindowGLTest, TrailShowsThenFadesOutOnAKey) {
    ProgramRun run;
    if (const std::string missing = run.missing({"xwd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/trail_window/Data", work); };
    const bool ready = run.start(prepare, "Trail ready", std::chrono::seconds(60));
    const std::string& window = run.window();
    int before = 0;
    for (int attempt = 0; attempt < 30 && before < 200; ++attempt) {
        before = row_coverage(grab_screen_above(window));
    }
    const bool fading = send_until(window, "key t", run.log(), "Trail fading");
    // Half a second of game time, and frames to spare on a loaded software renderer.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    int after = 10000;
    for (int attempt = 0; attempt < 30 && after > 100; ++attempt) {
        after = row_coverage(grab_screen_above(window));
    }
    send_until(window, "key q", run.log(), "Shutting down Engine");
    const int status = run.wait_for_end(std::chrono::seconds(60));
    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(fading) << said;
    EXPECT_GE(before, 200) << "no trail behind the ghost";
    EXPECT_LE(after, 100) << "the trail outlived its fade";
    EXPECT_GT(after, 40) << "the ghost itself vanished";
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
