// Running the real program from a test: started in a working directory of the test's choosing with its save
// folder in a temporary home, watched through the "Console.log" it writes, driven with xdotool (or by a macro
// it is told to play), and waited for. For the tests labelled "program"; header-only, shared by them.
#pragma once

#include "Core/JsonWriter.h"
#include "PrivateScreen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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

// Programs on one display take each other's keyboard focus and cover each other's pixels: a test that runs
// one holds the display until the test's process ends, so such tests run one at a time even in parallel runs.
inline void hold_display() {
    static const int lock = [] {
        const char* display = std::getenv("DISPLAY");
        std::string name = "/tmp/quillmoor-display-" + std::string(display ? display : "none") + ".lock";
        const int fd = open(name.c_str(), O_CREAT | O_RDWR, 0666);
        if (fd >= 0) {
            flock(fd, LOCK_EX);
        }
        return fd;
    }();
    (void)lock;
}

// The program, started in `work` with its save folder below `home`; its leaks are not the test's business.
inline pid_t start_program(const fs::path& work, const fs::path& home) {
    hold_display();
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

// xdotool `commands` sent to the window once, after giving it the focus.
inline void send_input(const std::string& window, const std::string& commands) {
    std::string output;
    run_command("xdotool windowfocus --sync " + window + " " + commands, output);
}

// `commands` sent once, then `line` waited for in the log; false when it did not show within `limit`. Input is
// never sent again: a second Escape or grave accent would undo a first one that was only late.
inline bool send_until(const std::string& window, const std::string& commands, const fs::path& log,
                       const std::string& line, std::chrono::seconds limit = std::chrono::seconds(20)) {
    if (window.empty()) {
        return false;
    }
    send_input(window, commands);
    return wait_for_line(log, line, limit);
}

// A working directory for the program: a copy of the game's data, which the program may write into, with the
// repository's shaders and assets linked beside it.
inline void copy_repository_data(const fs::path& work) {
    const fs::path repository = fs::current_path();
    fs::copy("Data", work / "Data", fs::copy_options::recursive);
    fs::create_directory_symlink(repository / "Shaders", work / "Shaders");
    fs::create_directory_symlink(repository / "Assets", work / "Assets");
}

// The object `json` appended to the level `level` of a working directory's own copy of the data.
inline void append_to_level(const fs::path& work, const std::string& level, const char* json) {
    const fs::path levelPath = work / "Data/Levels" / (level + ".json");
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(read_file(levelPath).c_str());
    ASSERT_TRUE(document.IsArray());
    rapidjson::Document object;
    object.Parse(json);
    ASSERT_TRUE(object.IsObject());
    document.PushBack(rapidjson::Value(object, document.GetAllocator()), document.GetAllocator());
    std::string text;
    ASSERT_TRUE(write_pretty_json(document, text));
    write_file(levelPath, text);
}

// A working directory made by copy_repository_data with the probe script `probe` (a path below the
// repository) added, and the object `probeObject` (JSON) appended to the level `level`.
inline void prepare_game_with_probe(const fs::path& work, const std::string& level, const fs::path& probe,
                                    const char* probeObject) {
    copy_repository_data(work);
    fs::copy_file(probe, work / "Data/Scripts" / probe.filename());
    append_to_level(work, level, probeObject);
}

// In a working directory made by prepare_game_with_probe: the logo leads straight to `level`, past the main
// menu, for tests whose business is the game itself.
inline void skip_main_menu(const fs::path& work, const std::string& level) {
    const fs::path logoPath = work / "Data/Levels/VellicorLogo.json";
    rapidjson::Document logo;
    logo.Parse<rapidjson::kParseFullPrecisionFlag>(read_file(logoPath).c_str());
    ASSERT_TRUE(logo.IsArray());
    for (rapidjson::Value& entry : logo.GetArray()) {
        if (entry.HasMember("Behavior") && entry["Behavior"]["BehaviorScripts"].HasMember("LogoSplash")) {
            entry["Behavior"]["BehaviorScripts"]["LogoSplash"]["p_NextLevel"].SetString(level.c_str(),
                                                                                         logo.GetAllocator());
        }
    }
    std::string text;
    ASSERT_TRUE(write_pretty_json(logo, text));
    write_file(logoPath, text);
}

// A working directory holding a copy of the fixture folder `data` as "Data", with the real shaders, assets,
// loading screen and default key bindings beside it.
inline void prepare_fixture_directory(const fs::path& data, const fs::path& work) {
    const fs::path repository = fs::current_path();
    fs::copy(data, work / "Data", fs::copy_options::recursive);
    fs::create_directory_symlink(repository / "Shaders", work / "Shaders");
    fs::create_directory_symlink(repository / "Assets", work / "Assets");
    fs::create_symlink(repository / "Data/Levels/load_screen.json", work / "Data/Levels/load_screen.json");
    fs::create_symlink(repository / "Data/DefaultKeybindings.json", work / "Data/DefaultKeybindings.json");
}

// The macro `name` of tests/fixtures/macros copied into a working directory, where "slurp <name>" finds it.
inline void add_macro(const fs::path& work, const std::string& name) {
    fs::copy_file(fs::path("tests/fixtures/macros") / name, work / name);
}

// A working directory for the real program on the repository's own data: Data, Shaders and Assets linked in.
// What the program writes beside them (Dear ImGui's settings file) stays there.
inline void link_repository_data(const fs::path& work) {
    const fs::path repository = fs::current_path();
    for (const char* folder : {"Data", "Shaders", "Assets"}) {
        fs::create_directory_symlink(repository / folder, work / folder);
    }
}

// How often `part` occurs in `text` (a log line written again and again, a saved key).
inline size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// xdotool `commands` sent to the window once, then waited for `line` to show once more in the log than it had
// before; false when it did not within 20 s.
inline bool send_until_another(const std::string& window, const std::string& commands, const fs::path& log,
                               const std::string& line) {
    if (window.empty()) {
        return false;
    }
    const size_t before = count_of(read_file(log), line);
    send_input(window, commands);
    for (int wait = 0; wait < 200; ++wait) {
        if (count_of(read_file(log), line) > before) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// SDL's sound output for the programs started while the object lives: its disk driver, writing to `raw`
// (48 kHz, stereo, signed 16 bits).
class DiskOutput {
public:
    static constexpr double BYTES_PER_SECOND = 48000.0 * 2 * 2;

    explicit DiskOutput(const fs::path& raw) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        m_old = old ? old : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    }
    ~DiskOutput() {
        setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
    }
    DiskOutput(const DiskOutput&) = delete;
    DiskOutput& operator=(const DiskOutput&) = delete;

    static double seconds_written(const fs::path& raw) {
        std::error_code error;
        return static_cast<double>(fs::file_size(raw, error)) / BYTES_PER_SECOND;
    }
    // The seconds written once `raw` holds `seconds` of sound, or after 20 s: on a loaded machine the driver
    // writes more slowly than the clock runs, so a span of sound is waited for rather than slept.
    static double wait_until_written(const fs::path& raw, double seconds) {
        for (int wait = 0; wait < 200 && seconds_written(raw) < seconds; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return seconds_written(raw);
    }

private:
    std::string m_old;
};

// A figure of sox's "stat" (`what` names its line, as "RMS     amplitude") for [from, to) seconds of a disk
// driver's output, passed through the sox `effects` first; -1 when sox cannot tell.
inline double sox_stat(const fs::path& raw, double from, double to, const std::string& effects, const std::string& what) {
    from = std::max(from, 0.0);
    std::string output;
    run_command("sox -t raw -r 48000 -e signed -b 16 -c 2 " + raw.string() + " -n trim " + std::to_string(from) + " " +
                    std::to_string(to - from) + " " + effects + " stat 2>&1",
                output);
    const size_t at = output.find(what);
    const size_t colon = at == std::string::npos ? at : output.find(':', at);
    return colon == std::string::npos ? -1.0 : std::atof(output.c_str() + colon + 1);
}

// The log's ERROR lines, one a line; empty when there are none.
inline std::string error_lines(const std::string& log) {
    std::istringstream lines(log);
    std::string errors;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" - ERROR: ") != std::string::npos) {
            errors += line + "\n";
        }
    }
    return errors;
}

// The whole X screen as xwd dumps it; empty when it could not be read.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;   // rows from the top

    bool empty() const { return rgb.empty(); }
    // Red, green and blue of a pixel (origin top-left); -1 each off the screen.
    std::array<int, 3> at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return {-1, -1, -1};
        }
        const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

inline Screenshot grab_screen();

// The screen a moment after `window` was raised above every other: programs started beside this one on the
// same display cannot cover it.
inline Screenshot grab_screen_above(const std::string& window) {
    std::string output;
    run_command("xdotool windowraise " + window, output);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return grab_screen();
}

// Reads the screen of $DISPLAY through xwd (a 32-bit TrueColor dump is all Xvfb gives at depth 24).
inline Screenshot grab_screen() {
    Screenshot shot;
    FILE* pipe = popen("xwd -root -silent", "r");
    if (!pipe) {
        return shot;
    }
    std::vector<std::uint8_t> dump;
    std::uint8_t buffer[65536];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        dump.insert(dump.end(), buffer, buffer + got);
    }
    if (pclose(pipe) != 0 || dump.size() < 100) {
        return shot;
    }
    const auto field = [&dump](int index) {
        const std::uint8_t* p = &dump[static_cast<size_t>(index) * 4];
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    };
    const std::uint32_t headerSize = field(0);
    const int width = static_cast<int>(field(4));
    const int height = static_cast<int>(field(5));
    const bool lsbFirst = field(7) == 0;
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    const size_t pixels = headerSize + static_cast<size_t>(field(19)) * 12;
    if (bitsPerPixel != 32 || dump.size() < pixels + static_cast<size_t>(bytesPerLine) * height) {
        return shot;
    }
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &dump[pixels + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4];
            const std::uint32_t value = lsbFirst ? (static_cast<std::uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0])
                                                 : (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            for (int channel = 0; channel < 3; ++channel) {
                std::uint32_t mask = masks[channel];
                std::uint32_t shifted = value & mask;
                while (mask && !(mask & 1u)) {
                    mask >>= 1;
                    shifted >>= 1;
                }
                shot.rgb[(static_cast<size_t>(y) * width + x) * 3 + channel] = static_cast<std::uint8_t>(shifted);
            }
        }
    }
    return shot;
}

// One run of the real program on a screen of its own: the skip check, the private screen, a working directory and
// a home of the run's own, the start, the first log line that says the game is ready, and the window. A program
// still running at the end is killed.
class ProgramRun {
public:
    using Prepare = std::function<void(const fs::path& work)>;

    explicit ProgramRun(const std::string& screen = "1920x1080x24") : m_screen(screen) {}
    ~ProgramRun() {
        if (m_pid > 0) {
            wait_for_exit(m_pid, std::chrono::seconds(0));
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Why the run cannot happen here; empty when it can. `tools` are the further commands the test runs itself
    // (xwd, sox, python3).
    std::string missing(std::initializer_list<const char*> tools = {}) const {
        std::string missing = missing_requirements();
        std::string output;
        for (const char* tool : tools) {
            if (missing.empty() && !run_command(std::string("command -v ") + tool, output)) {
                missing = std::string("needs ") + tool;
            }
        }
        return missing.empty() && !m_screen.ok() ? "no X screen of the test's own could be started" : missing;
    }
    // The working directory made by `prepare`, the program started in it, and `ready` waited for in its log;
    // false when the program never got that far.
    bool start(const Prepare& prepare, const std::string& ready, std::chrono::seconds limit = std::chrono::seconds(90)) {
        prepare(m_work.path());
        if (testing::Test::HasFatalFailure()) {
            return false;
        }
        m_pid = start_program(m_work.path(), m_home.path());
        if (m_pid <= 0 || !wait_for_line(log(), ready, limit)) {
            return false;
        }
        m_window = find_window(m_pid);
        return !m_window.empty();
    }
    // xdotool `commands` sent once to the window.
    void send(const std::string& commands) const { send_input(m_window, commands); }
    // The one line a macro-driven test types from outside: the console opened with the grave accent and
    // "slurp <macro>" entered ("type" takes every word after it, so Return goes on its own). The macro, a path
    // from the working directory, does the rest.
    void slurp(const std::string& macro) const {
        send("key grave sleep 1.5 type --delay 60 'slurp " + macro + "'");
        send("key Return");
    }
    // The exit status, or -1 when the program did not end within `limit` (it is killed then).
    int wait_for_end(std::chrono::seconds limit) {
        const int status = wait_for_exit(m_pid, limit);
        m_pid = -1;
        return status;
    }

    fs::path log() const { return console_log(m_home.path()); }
    std::string said() const { return read_file(log()); }
    const fs::path& work() const { return m_work.path(); }
    const fs::path& home() const { return m_home.path(); }
    fs::path save_folder() const { return log().parent_path(); }
    pid_t pid() const { return m_pid; }
    const std::string& window() const { return m_window; }
    PrivateScreen& screen() { return m_screen; }

private:
    PrivateScreen m_screen;
    TempFolder m_work;
    TempFolder m_home;
    pid_t m_pid = -1;
    std::string m_window;
};

} // namespace real_program
