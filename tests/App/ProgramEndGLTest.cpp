// The real program ended from outside: its window closed, and SIGTERM and SIGINT (Ctrl+C), end it through its
// normal shutdown with exit code 0, the signals with SDL's disk sound output and with its dummy one (SDL must not
// take them for itself); a screen that goes away under it ends it at once instead of leaving it spinning on its
// way out.
#include "RealProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using namespace real_program;

constexpr auto PROMPTLY = std::chrono::seconds(2);

struct Ending {
    const char* driver;
    int signal;   // 0: the X screen is stopped instead
};

void set_driver(const char* driver, const fs::path& raw) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
}

TEST(ProgramEndGLTest, SignalsEndItThroughItsShutdown) {
    const Ending endings[] = {{"disk", SIGTERM}, {"disk", SIGINT}, {"dummy", SIGTERM}, {"dummy", SIGINT},
                              {"dummy", 0}};
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string restoreDriver = oldDriver ? oldDriver : "";
    for (const Ending& ending : endings) {
        SCOPED_TRACE(std::string(ending.driver) + (ending.signal ? " signal " + std::to_string(ending.signal)
                                                                  : " screen stopped"));
        ProgramRun run;
        if (std::string missing = run.missing(); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        set_driver(ending.driver, run.work() / "sound.raw");
        const bool ready = run.start(link_repository_data, "Level \"VellicorLogo\" was loaded");
        if (ending.signal) {
            kill(run.pid(), ending.signal);
        } else {
            run.screen().stop();
        }
        const int status = run.wait_for_end(PROMPTLY);
        const std::string said = run.said();
        ASSERT_TRUE(ready) << said;
        if (ending.signal) {
            EXPECT_EQ(status, 0) << said;
            EXPECT_EQ(count_of(said, "Shutting down Engine"), 1u) << said;
        } else {
            EXPECT_NE(status, -1) << "still running " << PROMPTLY.count() << " s after its screen went away";
        }
    }
    setenv("SDL_AUDIODRIVER", restoreDriver.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(ProgramEndGLTest, ExitsWithZeroWhenItsWindowIsClosed) {
    ProgramRun run;
    if (std::string missing = run.missing({"python3"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    // Closed once the logo level shows, behind the loading screen. Generous limits: the sanitizer build runs
    // beside other drawing tests on a software renderer.
    const bool ready = run.start(link_repository_data, "Level \"VellicorLogo\" was loaded");
    const std::string close = "python3 tests/Graphics/close_window.py " + std::to_string(run.pid()) + " 60";
    EXPECT_EQ(ready ? std::system(close.c_str()) : -1, 0) << "the program's window never showed";
    EXPECT_EQ(run.wait_for_end(std::chrono::seconds(60)), 0) << "the program did not end cleanly";
    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_NE(said.find("Shutting down Engine"), std::string::npos) << said;
}

} // namespace
