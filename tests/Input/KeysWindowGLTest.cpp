// The whole path of a key press in the real program under Xvfb: xdotool types into the program's window, the
// window's callbacks feed the input manager, and a fixture script's "KeyPress" handler prints what it got to
// "Console.log" in the save folder, then quits the program.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a shell command printed, and whether it succeeded.
bool run_command(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return false;
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    return pclose(pipe) == 0;
}

// A working directory with the fixture's Data and the real shaders, textures and start-up levels beside it.
void prepare_working_directory(const fs::path& work) {
    const fs::path repository = fs::current_path();
    fs::copy("tests/fixtures/input_window/Data", work / "Data", fs::copy_options::recursive);
    fs::create_directory_symlink(repository / "Shaders", work / "Shaders");
    fs::create_directory_symlink(repository / "Assets", work / "Assets");
    fs::create_symlink(repository / "Data/Levels/load_screen.json", work / "Data/Levels/load_screen.json");
    fs::create_symlink(repository / "Data/DefaultKeybindings.json", work / "Data/DefaultKeybindings.json");
}

// The program, started in `work` with its save folder below `home`.
pid_t start_program(const fs::path& program, const fs::path& work, const fs::path& home) {
    std::vector<std::string> variables = {"HOME=" + home.string(),
                                          "XDG_DOCUMENTS_DIR=" + (home / "Documents").string(),
                                          "ASAN_OPTIONS=detect_leaks=0"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_DOCUMENTS_DIR=", 0) != 0 &&
            variable.rfind("ASAN_OPTIONS=", 0) != 0) {
            variables.push_back(variable);
        }
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string path = program.string();
    char* arguments[] = {path.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(work.c_str()) == 0) {
            execve(path.c_str(), arguments, environment.data());
        }
        _exit(127);
    }
    return pid;
}

bool wait_for_line(const fs::path& log, const std::string& line, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (read_file(log).find(line) == std::string::npos) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The exit status, or -1 after killing a program that did not end in time.
int wait_for_exit(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KeysWindowGLTest, KeysTypedIntoTheWindowReachTheScriptsKeyPressHandler) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "Quillmoor";
    std::string output;
    if (!fs::exists(program) || !std::getenv("DISPLAY") || !run_command("command -v xdotool", output)) {
        GTEST_SKIP() << "needs the built program, an X display and xdotool";
    }
    TempFolder work;
    TempFolder home;
    prepare_working_directory(work.path());
    const fs::path log = home.path() / "Documents/My Games/Quillmoor/Console.log";
    const pid_t pid = start_program(program, work.path(), home.path());
    ASSERT_GT(pid, 0);

    // The script's Init runs once the textures are loaded and the level is read: its handlers are listening.
    const bool ready = wait_for_line(log, "KeyWatcher ready", std::chrono::seconds(60));
    std::string window;
    if (ready) {
        run_command("xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -n 1", window);
        window.erase(window.find_last_not_of(" \n") + 1);
    }
    // A key typed before the focus moved would be lost: type again until the script saw both or time runs out.
    for (int attempt = 0; ready && !window.empty() && attempt < 5; ++attempt) {
        run_command("xdotool windowfocus --sync " + window + " key --delay 100 a b", output);
        if (wait_for_line(log, "KeyWatcher saw A and B", std::chrono::seconds(3))) {
            break;
        }
    }
    const int status = wait_for_exit(pid, std::chrono::seconds(60));
    const std::string said = read_file(log);
    ASSERT_TRUE(ready) << said;
    EXPECT_FALSE(window.empty()) << "no window of the program was found";
    EXPECT_EQ(status, 0) << said;
    // Key codes arrive as integers: "65", never "65.0".
    EXPECT_NE(said.find("KeyWatcher KeyPress 65 "), std::string::npos) << said;
    EXPECT_NE(said.find("KeyWatcher KeyPress 66 "), std::string::npos) << said;
    EXPECT_NE(said.find("KeyWatcher saw A and B"), std::string::npos) << said;
    EXPECT_EQ(said.find("KeyWatcher gave up waiting"), std::string::npos) << said;
}

} // namespace
