// The real program under Xvfb: over the main menu the console is opened with the grave accent and a macro is
// played ("slurp", the one line typed from outside). The macro types "win_resize 10 10", refused with its usage
// line, leaves the field and closes the console; the menu then takes the pointer: a click on Play starts the
// first level; then it opens the console again and quits. (Xvfb delivers clicks to a captured pointer too, so
// the cursor mode the console gives back is checked in the engine's own frame, EditorGLTest.)
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace real_program;

const char MACRO[] = "console_over_menu.macro";

std::string loaded(const std::string& level) { return "Level \"" + level + "\" was loaded"; }

void prepare(const fs::path& work) {
    link_repository_data(work);
    add_macro(work, MACRO);
}

TEST(ConsoleOverMenuGLTest, ConsoleOverTheMainMenuRefusesATinyWindowAndTheMenuStillTakesThePointer) {
    ProgramRun run;
    if (std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const bool ready = run.start(prepare, loaded("MainMenu"));
    if (ready) {
        run.slurp(MACRO);
    }
    const int status = ready ? run.wait_for_end(std::chrono::seconds(90)) : -1;

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    const size_t refused = said.find("Refused window size 10x10");
    EXPECT_NE(refused, std::string::npos) << said;
    EXPECT_NE(said.find("Usage: win_resize <width> <height>"), std::string::npos);
    EXPECT_NE(said.find(loaded("Meadow"), refused == std::string::npos ? 0 : refused), std::string::npos)
        << "the pointer no longer works the menu after the console closed\n" << said;
    EXPECT_EQ(count_of(said, "\nquit\n"), 1u) << said;
    EXPECT_EQ(status, 0) << said;
}

} // namespace
