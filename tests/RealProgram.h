// Running the real program from a test: started in a working directory of the test's choosing with its save
// folder in a temporary home, watched through the "Console.log" it writes, driven with xdotool, and waited for.
// For the tests that run under Xvfb (label gl); header-only, shared by them.
#pragma once

#include "Core/JsonWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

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

namespace real_program {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program built beside the running test binary.
inline fs::path program_path() { return fs::read_symlink("/proc/self/exe").parent_path() / "Quillmoor"; }

// What a shell command printed, and whether it succeeded.
inline bool run_command(const std::string& command, std::string& output) {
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

// Why the real program cannot be run here, or empty when it can.
inline std::string missing_requirements() {
    std::string output;
    if (!fs::exists(program_path()) || !std::getenv("DISPLAY") || !run_command("command -v xdotool", output)) {
        return "needs the built program, an X display and xdotool";
    }
    return {};
}

// "Console.log" of a program started with `home`.
inline fs::path console_log(const fs::path& home) { return home / "Documents/My Games/Quillmoor/Console.log"; }

// The program, started in `work` with its save folder below `home`; its leaks are not the test's business.
inline pid_t start_program(const fs::path& work, const fs::path& home) {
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
    std::string path = program_path().string();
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

inline bool wait_for_line(const fs::path& log, const std::string& line, std::chrono::seconds limit) {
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
inline int wait_for_exit(pid_t pid, std::chrono::seconds limit) {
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

// The id of the program's visible window, or empty when it has none.
inline std::string find_window(pid_t pid) {
    std::string window;
    run_command("xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " | head -n 1", window);
    window.erase(window.find_last_not_of(" \n") + 1);
    return window;
}

// xdotool `commands` sent to the window after giving it the focus, repeated until `line` shows in the log:
// keys sent before the focus moved are lost. False when the line never showed.
inline bool send_until(const std::string& window, const std::string& commands, const fs::path& log,
                       const std::string& line, int attempts = 5) {
    std::string output;
    for (int attempt = 0; !window.empty() && attempt < attempts; ++attempt) {
        run_command("xdotool windowfocus --sync " + window + " " + commands, output);
        if (wait_for_line(log, line, std::chrono::seconds(3))) {
            return true;
        }
    }
    return false;
}

// A working directory for the program: a copy of the game's data with the probe script `probe` (a path
// below the repository) added, and the object `probeObject` (JSON) appended to the level `level`; shaders and
// assets are the repository's own.
inline void prepare_game_with_probe(const fs::path& work, const std::string& level, const fs::path& probe,
                                    const char* probeObject) {
    const fs::path repository = fs::current_path();
    fs::copy("Data", work / "Data", fs::copy_options::recursive);
    fs::copy_file(probe, work / "Data/Scripts" / probe.filename());
    fs::create_directory_symlink(repository / "Shaders", work / "Shaders");
    fs::create_directory_symlink(repository / "Assets", work / "Assets");

    const fs::path levelPath = work / "Data/Levels" / (level + ".json");
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(read_file(levelPath).c_str());
    ASSERT_TRUE(document.IsArray());
    rapidjson::Document object;
    object.Parse(probeObject);
    ASSERT_TRUE(object.IsObject());
    document.PushBack(rapidjson::Value(object, document.GetAllocator()), document.GetAllocator());
    std::string text;
    ASSERT_TRUE(write_pretty_json(document, text));
    write_file(levelPath, text);
}

} // namespace real_program
