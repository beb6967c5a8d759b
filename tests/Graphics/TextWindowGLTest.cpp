// Text in the real program under Xvfb: a fixture level shows a caption in red, its script rewrites it in blue
// when C is typed, and the screen read back through xwd shows the change inside the caption's box.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace real_program;

struct Counts {
    int red = 0;
    int blue = 0;
};

// The caption at the origin scaled 10 runs right and up from its box's corner (-5, -5): at 12 pixels a unit,
// the pixels right of x = 900 and above y = 600.
Counts caption_pixels(const Screenshot& shot) {
    Counts counts;
    for (int y = 480; y <= 602; ++y) {
        for (int x = 898; x <= 1300; ++x) {
            const auto [r, g, b] = shot.at(x, y);
            counts.red += r > 150 && g < 80 && b < 80;
            counts.blue += b > 150 && r < 80 && g < 80;
        }
    }
    return counts;
}

// Screenshots until one shows what `wanted` asks for, for a few seconds.
template <class Wanted>
Counts wait_for_screen(const std::string& window, Wanted wanted) {
    Counts counts;
    for (int attempt = 0; attempt < 30; ++attempt) {
        counts = caption_pixels(grab_screen_above(window));
        if (wanted(counts)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return counts;
}

TEST(TextWindowGLTest, ScriptRewritesTheCaptionAndTheScreenShowsItsNewColour) {
    ProgramRun run;
    if (const std::string missing = run.missing({"xwd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) { prepare_fixture_directory("tests/fixtures/text_window/Data", work); };
    const bool ready = run.start(prepare, "Caption ready", std::chrono::seconds(60));
    const std::string& window = run.window();
    const Counts before = wait_for_screen(window, [](const Counts& c) { return c.red > 1000; });
    const bool recoloured = send_until(window, "key c", run.log(), "Caption recoloured to World");
    const Counts after = wait_for_screen(window, [](const Counts& c) { return c.blue > 1000 && c.red == 0; });
    send_until(window, "key q", run.log(), "Shutting down Engine");
    const int status = run.wait_for_end(std::chrono::seconds(30));
    const std::string said = run.said();

    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(recoloured) << said;
    EXPECT_GT(before.red, 1000);
    EXPECT_EQ(before.blue, 0);
    EXPECT_GT(after.blue, 1000);
    EXPECT_EQ(after.red, 0);
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
    EXPECT_EQ(said.find("Caption gave up waiting"), std::string::npos);
}

} // namespace
