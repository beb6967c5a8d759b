// The console commands in the real program under Xvfb, in the console of the game's first level (reached
// through the main menu's Play): "slurp" of a macro typed once, and the macro types help, heal and skip on the
// game's own scripts, a refused window size, and quit with exit code 0.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace real_program;

const char MACRO[] = "console_commands.macro";

void prepare(const fs::path& work) {
    link_repository_data(work);
    add_macro(work, MACRO);
}

TEST(ConsoleCommandsGLTest, TypedCommandsActOnTheRunningGame) {
    ProgramRun run;
    if (const std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const bool menu = run.start(prepare, "Level \"MainMenu\" was loaded", std::chrono::seconds(60));
    const fs::path log = run.log();
    const bool ready = menu && send_until(run.window(), "sleep 1 mousemove 960 540 sleep 0.2 click 1", log,
                                          "Level \"Meadow\" was loaded");
    if (ready) {
        run.slurp(MACRO);
    }
    const int status = ready ? run.wait_for_end(std::chrono::seconds(60)) : -1;

    const std::string said = run.said();
    ASSERT_TRUE(menu) << said;
    ASSERT_TRUE(ready) << said;
    EXPECT_EQ(count_of(said, "\nslurp console_commands.macro\n"), 1u) << said;
    // Each line once, in order, and what it does after it.
    size_t from = 0;
    for (const char* shows : {"\nhelp\n", "Available commands:", "\nheal 10\n", "Healed for 10", "\nskip\n",
                              "Skipped to next level", "Level \"Cliffs\" was loaded", "\nwin_resize -5 600\n",
                              "Refused window size -5x600", "\nquit\n", "Shutting down Engine"}) {
        const size_t at = said.find(shows, from);
        EXPECT_NE(at, std::string::npos) << "missing or out of order: " << shows << "\n" << said;
        from = at == std::string::npos ? from : at;
    }
    EXPECT_EQ(count_of(said, "\nheal 10\n"), 1u);
    EXPECT_EQ(status, 0) << said;
}

} // namespace
