// Brightness from a script in the real program under Xvfb: a fixture level's script halves it when B is
// typed into the window, and the screen read back through xwd halves with it.
#include "RealProgram.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace real_program;

int max_difference(glm::ivec3 a, glm::ivec3 b) {
    const glm::ivec3 d = glm::abs(a - b);
    return std::max({d.r, d.g, d.b});
}

// Polls the program's window until the pixel is within 2 of `expected` or the time is up; the last reading.
glm::ivec3 wait_for_pixel(const std::string& window, glm::ivec2 pixel, glm::ivec3 expected,
                          std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    glm::ivec3 rgb(-1);
    do {
        const auto [r, g, b] = grab_screen_above(window).at(pixel.x, pixel.y);
        rgb = {r, g, b};
    } while (max_difference(rgb, expected) > 2 && Clock::now() < deadline);
    return rgb;
}

std::string text(glm::ivec3 rgb) {
    return "(" + std::to_string(rgb.r) + ", " + std::to_string(rgb.g) + ", " + std::to_string(rgb.b) + ")";
}

TEST(BrightnessWindowGLTest, ScriptHalvesTheBrightnessOnAKeyAndTheScreenFollows) {
    ProgramRun run;
    if (const std::string missing = run.missing({"xwd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/brightness_window/Data", work); };
    const bool ready = run.start(prepare, "Dimmer ready", std::chrono::seconds(60));
    const std::string& window = run.window();
    // The level is empty: the background colour through the whole chain.
    const glm::ivec3 before = wait_for_pixel(window, {960, 540}, {238, 177, 120}, std::chrono::seconds(20));
    const bool dimmed = send_until(window, "key b", run.log(), "Dimmer dimmed to 0.5");
    const glm::ivec3 after = wait_for_pixel(window, {960, 540}, {119, 88, 60}, std::chrono::seconds(20));
    send_until(window, "key q", run.log(), "Shutting down Engine");
    const int status = run.wait_for_end(std::chrono::seconds(60));
    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(dimmed) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_LE(max_difference(before, {238, 177, 120}), 2) << text(before);
    EXPECT_LE(max_difference(after, {119, 88, 60}), 2) << text(after);
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
