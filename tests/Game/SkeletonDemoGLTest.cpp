// The sprout of the first level seen from the outside: the real program under Xvfb, the interact key typed
// with xdotool makes its script wave it ("setAnim", then "transitionAnim" back to "idle"), and the probe's
// "subEnd" listener on the sprout writes each ended animation's name into "Console.log".
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace real_program;

TEST(SkeletonDemoGLTest, TheInteractKeyWavesTheSproutAndItsEndsReachTheLog) {
    ProgramRun run;
    if (const std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto prepare = [](const fs::path& work) {
        prepare_game_with_probe(work, "Meadow", "tests/fixtures/skeleton/Scripts/SkeletonProbe.lua",
                                R"({"Name": "SkeletonProbe", "Behavior": {"BehaviorScripts": {"SkeletonProbe": {}}}})");
        skip_main_menu(work, "Meadow");
    };
    const bool ready = run.start(prepare, "SkeletonProbe ready");
    const std::string& window = run.window();
    const fs::path log = run.log();
    // The wave replaces "idle" (which ends once mixed out), then "idle" comes back and "wave" ends.
    const bool waved = ready && send_until(window, "key e", log, "Sprout finished idle");
    const bool back = waved && wait_for_line(log, "Sprout finished wave", std::chrono::seconds(10));
    const bool done = back && send_until(window, "key q", log, "SkeletonProbe done");
    const int status = run.wait_for_end(std::chrono::seconds(30));

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(waved) << said;
    EXPECT_TRUE(back) << said;
    EXPECT_TRUE(done) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
