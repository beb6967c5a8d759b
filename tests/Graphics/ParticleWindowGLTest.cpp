// Particles in the real program under Xvfb: a fixture level's script sends a burst of 20 green sparks when E
// is typed into the window, and the screen read back through xwd shows green where there was none.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace real_program;

// Pixels of the screen that are clearly green.
int green_pixels(const Screenshot& shot) {
    int count = 0;
    for (int y = 0; y < shot.height; y += 2) {
        for (int x = 0; x < shot.width; x += 2) {
            const auto [r, g, b] = shot.at(x, y);
            count += g > 200 && r < 80 && b < 80;
        }
    }
    return count;
}

TEST(ParticleWindowGLTest, BurstFromAScriptShowsSparksOnTheScreen) {
    ProgramRun run;
    if (const std::string missing = run.missing({"xwd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/particle_window/Data", work); };
    const bool ready = run.start(prepare, "Sparker ready", std::chrono::seconds(60));
    const std::string& window = run.window();
    const int before = green_pixels(grab_screen_above(window));
    const bool sent = send_until(window, "key e", run.log(), "Sparker sent a burst");
    int after = 0;
    for (int attempt = 0; attempt < 30 && after < 100; ++attempt) {
        after = green_pixels(grab_screen_above(window));
    }
    send_until(window, "key q", run.log(), "Shutting down Engine");
    const int status = run.wait_for_end(std::chrono::seconds(60));
    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(sent) << said;
    EXPECT_EQ(before, 0);
    EXPECT_GE(after, 100);   // 20 sparks of 24 x 24 pixels, sampled every other pixel
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
