// The sprout of the first level seen from the outside: the real program under Xvfb, the interact key typed
// with xdotool makes its script wave it ("setAnim", then "transitionAnim" back to "idle"), and the probe's
// "subEnd" listener on the sprout writes each ended animation's name into "Console.log".
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace real_program;

TEST(SkeletonDemoGLTest, TheInteractKeyWavesTheSproutAndItsEndsReachTheLog) {
    if (const std::string missing = missing_requirements(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const PrivateScreen screen;
    ASSERT_TRUE(screen.ok()) << "no X screen of the test's own could be started";
    TempFolder work;
    TempFolder home;
    prepare_game_with_probe(work.path(), "Meadow", "tests/fixtures/skeleton/Scripts/SkeletonProbe.lua",
                            R"({"Name": "SkeletonProbe", "Behavior": {"BehaviorScripts": {"SkeletonProbe": {}}}})");
    skip_main_menu(work.path(), "Meadow");
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const fs::path log = console_log(home.path());
    const pid_t pid = start_program(work.path(), home.path());
    ASSERT_GT(pid, 0);

    const bool ready = wait_for_line(log, "SkeletonProbe ready", std::chrono::seconds(90));
    const std::string window = ready ? find_window(pid) : std::string();
    // The wave replaces "idle" (which ends once mixed out), then "idle" comes back and "wave" ends.
    const bool waved = ready && send_until(window, "key e", log, "Sprout finished idle");
    const bool back = waved && wait_for_line(log, "Sprout finished wave", std::chrono::seconds(10));
    const bool done = back && send_until(window, "key q", log, "SkeletonProbe done");
    const int status = wait_for_exit(pid, std::chrono::seconds(30));

    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(waved) << said;
    EXPECT_TRUE(back) << said;
    EXPECT_TRUE(done) << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(error_lines(said), "");
}

} // namespace
