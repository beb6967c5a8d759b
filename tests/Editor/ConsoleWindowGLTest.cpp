// The console of the real program under Xvfb while the editor is hidden: the grave accent typed with xdotool
// opens it and a line typed into it ("slurp" of a macro) reaches "Console.log" as its echo; the macro then
// clicks outside the field, closes the console with the accent, types a line that is not taken, and opens it
// again for a line that is.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using namespace real_program;

const char MACRO[] = "console_window.macro";

bool has_line(const std::string& log, const std::string& line) {
    return log.find("\n" + line + "\n") != std::string::npos;
}

void prepare(const fs::path& work) {
    link_repository_data(work);
    add_macro(work, MACRO);
}

TEST(ConsoleWindowGLTest, GraveOpensTheConsoleAndATypedLineIsEchoed) {
    ProgramRun run;
    if (const std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    // The main menu: the logo before it would take the first key for itself.
    const bool ready = run.start(prepare, "Level \"MainMenu\" was loaded", std::chrono::seconds(60));
    if (ready) {
        run.slurp(MACRO);
    }
    const std::string typed = std::string("slurp ") + MACRO;
    const bool echoed = ready && wait_for_line(run.log(), "\n" + typed + "\n", std::chrono::seconds(20));
    const bool reopened = echoed && wait_for_line(run.log(), "\nagain\n", std::chrono::seconds(60));
    kill(run.pid(), SIGTERM);
    run.wait_for_end(std::chrono::seconds(10));

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_TRUE(echoed) << said;
    EXPECT_FALSE(has_line(said, "`" + typed)) << "the accent that opened the console was typed into it";
    EXPECT_FALSE(has_line(said, "world")) << "a line was taken while the console was closed";
    EXPECT_FALSE(has_line(said, "`world")) << "the accent did not close the console";
    EXPECT_TRUE(reopened) << said;
    EXPECT_FALSE(has_line(said, "`again")) << "the accent that opened the console again was typed into it";
}

} // namespace
