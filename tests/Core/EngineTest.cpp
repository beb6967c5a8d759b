// The frame clock with an injected clock, and the program's exit code when no display can be opened.
#include "Core/Engine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/wait.h>

namespace {

// Each reading advances by `step` seconds from `start`.
struct SteppingClock {
    // The returned function keeps a pointer to this object, so the clock must stay alive and in
    // place while it is read.
    double start = 0.0;
    double step = 0.0;
    int readings = 0;
    Engine::Clock clock() {
        // The count is raised first and one step taken off again, so reading n gives start + (n -
        // 1) * step; the first reading is start itself.
        return [this] { return start + step * ++readings - step; };
    }
};

TEST(EngineTest, SlowFrameIsClampedToAFiftiethOfASecond) {
    SteppingClock fake{0.2, 0.0};
    double previous = 0.0;
    EXPECT_FLOAT_EQ(Engine::measure_frame(fake.clock(), previous, 60.0f), 0.05f);
    EXPECT_EQ(fake.readings, 1);
    // The stored time is the real reading, so the next frame is measured from 0.2 and not from a
    // shortened value.
    EXPECT_DOUBLE_EQ(previous, 0.2);
}

TEST(EngineTest, CapWaitsAndKeepsTheUnclampedTime) {
    // Readings at 1/32 s steps: 0.03125 is too soon for 10 fps, 0.125 is the first late enough.
    SteppingClock fake{0.03125, 0.03125};
    double previous = 0.0;
    EXPECT_FLOAT_EQ(Engine::measure_frame(fake.clock(), previous, 10.0f), 0.125f);
    // Ten frames a second need 0.1 s: the third reading, 0.09375, still falls short and the fourth
    // ends the wait.
    EXPECT_EQ(fake.readings, 4);
    EXPECT_DOUBLE_EQ(previous, 0.125);
}

TEST(EngineTest, CapOfZeroNegativeOrNotFiniteMeansNoWait) {
    // The reciprocal of the smallest denormal overflows a float to infinity, so a wait for that
    // frame length would not end.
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

// The program built beside this test binary.
std::filesystem::path program_path() {
    // The link names the running binary, so the lookup does not depend on the working directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quillmoor";
}

TEST(EngineTest, ProgramEndsWithAnErrorAndSaysWhyWhenNoDisplayOpens) {
    const std::filesystem::path program = program_path();
    if (!std::filesystem::exists(program)) {
        GTEST_SKIP() << "the program is not built: " << program;
    }
    TempFolder home;
    const std::string err = home.str() + "stderr.txt";
    // HOME and the documents folder lead into the temporary folder, where the log is read back.
    // Leak detection is off because a leak report would itself make the exit code non-zero.
    const std::string command = "env -u WAYLAND_DISPLAY DISPLAY=:999 HOME='" + home.str() + "' XDG_DOCUMENTS_DIR='" +
                                home.str() + "Documents' ASAN_OPTIONS=detect_leaks=0 '" + program.string() +
                                "' >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string said = read_file(err);
    EXPECT_NE(said.find("GLFW error: "), std::string::npos) << said;
    EXPECT_NE(said.find("no window could be opened"), std::string::npos) << said;
    const std::string log = read_file(home.path() / "Documents/My Games/Quillmoor/Console.log");
    EXPECT_NE(log.find("Initializing Engine"), std::string::npos) << log;
}

} // namespace
