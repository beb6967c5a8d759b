// The frame clock with an injected clock, and the program's exit code when no display can be opened.
#include "App/Engine.h"

#include "Core/Log.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/wait.h>

namespace {

// Each reading advances by `step` seconds from `start`.
struct SteppingClock {
    double start = 0.0;
    double step = 0.0;
    int readings = 0;
    Engine::Clock clock() {
        // The first call returns start and the nth start + (n - 1) * step, as the count goes up
        // before one step is taken off. The lambda points at this struct, which must outlive the
        // clock.
        return [this] { return start + step * ++readings - step; };
    }
};

TEST(EngineTest, SlowFrameIsClampedToAFiftiethOfASecond) {
    // With a step of 0 the clock stands at 0.2, so a measurement that had to wait would never end.
    // 0.2 s is already past 1/60 s, so one reading is enough.
    SteppingClock fake{0.2, 0.0};
    double previous = 0.0;
    EXPECT_FLOAT_EQ(Engine::measure_frame(fake.clock(), previous, 60.0f), 0.05f);
    EXPECT_EQ(fake.readings, 1);
    // The full reading is stored, not the clamped 0.05, so the time cut off is not counted again
    // in the next frame.
    EXPECT_DOUBLE_EQ(previous, 0.2);
}

TEST(EngineTest, CapWaitsAndKeepsTheUnclampedTime) {
    // Readings at 1/32 s steps: 0.03125 is too soon for 10 fps, 0.125 is the first late enough.
    SteppingClock fake{0.03125, 0.03125};
    double previous = 0.0;
    // 10 fps asks for 0.1 s, and the readings are 0.03125, 0.0625, 0.09375 and 0.125. The result
    // exceeds the 0.05 a slow frame is cut to: a frame made long by its own cap is reported whole.
    EXPECT_FLOAT_EQ(Engine::measure_frame(fake.clock(), previous, 10.0f), 0.125f);
    EXPECT_EQ(fake.readings, 4);
    EXPECT_DOUBLE_EQ(previous, 0.125);
}

TEST(EngineTest, CapOfZeroNegativeOrNotFiniteMeansNoWait) {
    // The smallest positive float belongs here because one divided by it overflows a float to
    // infinity, which leaves no finite interval to wait for.
    const float caps[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
    for (const float cap : caps) {
        SCOPED_TRACE(cap);
        SteppingClock fake{0.001, 0.001};
        double previous = 0.0;
        EXPECT_FLOAT_EQ(Engine::measure_frame(fake.clock(), previous, cap), 0.001f);
        EXPECT_EQ(fake.readings, 1);
    }
}

TEST(EngineTest, CapBelowOneFrameASecondIsRefusedAndEveryWaitIsBounded) {
    struct CapCase {
        float rate;
        float cap;      // the cap afterwards
        bool warned;
        float frame;    // seconds the frame takes against the fake clock
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CapCase cases[] = {
        {1e-9f, 60.0f, true, 1.0f / 60.0f},
        {0.5f, 60.0f, true, 1.0f / 60.0f},
        {0.0f, 0.0f, false, 0.001f},
        {-1.0f, -1.0f, false, 0.001f},
        {nan, nan, false, 0.001f},
        {60.0f, 60.0f, false, 1.0f / 60.0f},
        {1.0f, 1.0f, false, 1.0f},
    };
    Engine& engine = Engine::get_instance();
    const float before = engine.m_maxFrameRate;
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.rate);
        LogCapture log;
        // Put back before each case, so that a refused rate shows as 60 still standing and not as
        // a leftover of the case before.
        engine.m_maxFrameRate = 60.0f;
        engine.set_max_frame_rate(c.rate);
        // NaN compares unequal even to itself, so that case needs isnan.
        EXPECT_TRUE(std::isnan(c.cap) ? std::isnan(engine.m_maxFrameRate) : engine.m_maxFrameRate == c.cap);
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), c.warned ? 1u : 0u);
        SteppingClock fake{0.001, 0.001};
        double previous = 0.0;
        // The wait ends on a whole 0.001 s reading, up to one step late: at 60 fps, 1/60 is
        // 0.01667 and the first reading past it 0.017. The tolerance is just over one step.
        EXPECT_NEAR(Engine::measure_frame(fake.clock(), previous, engine.m_maxFrameRate), c.frame, 0.0011f);
    }
    // Set past the setter, a tiny cap still waits at most a second.
    SteppingClock fake{0.001, 0.001};
    // Taken literally, 1e-9 fps would be a wait of a billion seconds.
    double previous = 0.0;
    EXPECT_NEAR(Engine::measure_frame(fake.clock(), previous, 1e-9f), 1.0f, 0.0011f);
    // The engine is a singleton, so the cap would otherwise carry over into later tests. The
    // checks above are all EXPECT, which lets a failed one still reach this line.
    engine.m_maxFrameRate = before;
}

// The program built beside this test binary.
std::filesystem::path program_path() {
    // On Linux this link names the running executable, so the result does not depend on the
    // working directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quillmoor";
}

TEST(EngineTest, ProgramEndsWithAnErrorAndSaysWhyWhenNoDisplayOpens) {
    const std::filesystem::path program = program_path();
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << "the program is not built: " << program;
    }
    TempFolder home;
    const std::string err = home.str() + "stderr.txt";
    // Without Wayland and with an X display number that should not exist, no window can open. Leak
    // detection is off because a leak report would itself give a nonzero exit code and pass the
    // check below for the wrong reason.
    const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=:999 HOME='" + home.str() + "' XDG_DOCUMENTS_DIR='" +
                                home.str() + "Documents' ASAN_OPTIONS=detect_leaks=0 '" + program.string() +
                                "' >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string said = read_file(err);
    EXPECT_NE(said.find("GLFW error: "), std::string::npos) << said;
    EXPECT_NE(said.find("no window could be opened"), std::string::npos) << said;
    const std::string log = read_file(home.path() / "Documents/My Games/Quillmoor/Console.log");
    EXPECT_NE(log.find("Initializing Engine"), std::string::npos) << log;
}

TEST(EngineTest, SaveFolderThatCannotBeMadeOrWrittenIsSaidOnStderr) {
    const std::filesystem::path program = program_path();
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << "the program is not built: " << program;
    }
    TempFolder home;
    // A regular file under this name makes it impossible to create folders below it.
    write_file(home.path() / "Documents", "a file where the Documents folder should be");
    const struct {
        const char* name;
        std::string documents;
    } cases[] = {
        {"documents is a file", home.str() + "Documents"},
        {"a read-only place", "/proc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string err = home.str() + "stderr.txt";
        const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=:999 HOME='" + home.str() +
                                    "' XDG_DOCUMENTS_DIR='" + c.documents + "' ASAN_OPTIONS=detect_leaks=0 '" +
                                    program.string() + "' >/dev/null 2>'" + err + "'";
        // The shell empties the stderr file on each run, so the second case cannot find the first
        // one's messages.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        const std::string said = read_file(err);
        const std::string folder = c.documents + "/My Games/Quillmoor/";
        EXPECT_NE(said.find("the save folder '" + folder + "' cannot be used ("), std::string::npos) << said;
        // The first save that fails there (the default key bindings) is said too.
        EXPECT_NE(said.find("'" + folder + "Keybindings.json' in the save folder could not be saved"),
                  std::string::npos)
            << said;
        // Reaching this message shows that the unusable save folder did not end the program before
        // it tried to open its window.
        EXPECT_NE(said.find("no window could be opened"), std::string::npos) << said;
    }
}

} // namespace
