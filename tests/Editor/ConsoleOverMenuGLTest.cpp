// The real program under Xvfb, driven from outside: over the main menu the console is opened, "win_resize 10 10"
// typed into it is refused with its usage line, and once the console is closed again the menu takes the pointer:
// a click on Play starts the first level. (Xvfb delivers clicks to a captured pointer too, so the cursor mode the
// console gives back is checked in the engine's own frame, EditorGLTest.)
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace real_program;

std::string loaded(const std::string& level) { return "Level \"" + level + "\" was loaded"; }

TEST(ConsoleOverMenuGLTest, ConsoleOverTheMainMenuRefusesATinyWindowAndTheMenuStillTakesThePointer) {
    ProgramRun run;
    if (std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const bool ready = run.start(link_repository_data, loaded("MainMenu"));
    const auto send = [&run](const std::string& commands) { send_input(run.window(), commands); };
    // "type" takes every word after it as text, so it ends each call; Return is held for a moment so that a
    // frame sees it. The click outside the field leaves it, so that the accent closes the console.
    if (ready) {
        send("key grave sleep 2 type --delay 60 'win_resize 10 10'");
        send("keydown Return sleep 0.5 keyup Return sleep 0.5");
    }
    const bool refused = ready && wait_for_line(run.log(), "Refused window size 10x10", std::chrono::seconds(10));
    // Play, at the centre of the 1920 x 1080 screen.
    const bool played = refused && send_until_another(run.window(),
                                                      "mousemove 1500 900 click 1 sleep 1 key grave sleep 1 "
                                                      "mousemove 960 540 sleep 0.2 click 1",
                                                      run.log(), loaded("Meadow"));
    if (ready) {
        send("key grave sleep 2 type --delay 60 quit");
        send("keydown Return sleep 0.5 keyup Return sleep 0.5");
    }
    const int status = ready ? run.wait_for_end(std::chrono::seconds(30)) : -1;

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(refused) << said;
    EXPECT_NE(said.find("Usage: win_resize <width> <height>"), std::string::npos);
    EXPECT_TRUE(played) << "the pointer no longer works the menu after the console closed\n" << said;
    EXPECT_EQ(status, 0) << said;
}

} // namespace
