// What every fuzz target shares: a private data folder for the files a target writes and reads back, a count of
// the lines logged at each level, and the way a target reports a broken promise (an abort, so that libFuzzer
// keeps the input that shows it).
#pragma once

#include "Core/LevelMgr.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/LevelEditor.h"
#include "Scripting/LuaEnvironment.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of its own below the system's temporary folder, made once per process, holding "Levels",
// "Archetypes" and "Scripts"; the level managers read and write there. Removed when the process ends.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-fuzz-XXXXXX").string();
        m_root = mkdtemp(pattern.data()) ? pattern : std::string();
        for (const char* sub : {"Levels", "Archetypes", "Scripts"}) {
            std::filesystem::create_directories(m_root / sub);
        }
        LevelMgr::set_data_folder(m_root.string());
        LuaEnvironment::set_script_folder((m_root / "Scripts").string() + "/");
        // A console from the start: lines logged with none are kept and handed to the first one that comes.
        LevelEditor::get_instance().add_window("Console", m_console);
    }
    ~Sandbox() {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    std::string path(const std::string& relative) const { return (m_root / relative).string(); }
    std::string folder() const { return m_root.string() + "/"; }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(path(relative), std::ios::binary) << text;
    }

private:
    std::filesystem::path m_root;
    std::shared_ptr<ConsoleWindow> m_console =
        std::make_shared<ConsoleWindow>(glm::vec2(0.0f), glm::vec2(700, 400), "~", "/dev/null/");
};

// A promise of the reader was broken: says which, and aborts so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "FUZZ FAILURE: %s\n", what.c_str());
    std::abort();
}

// Counts what is logged while it lives (a console of its own, with no file copy); the console before it comes
// back afterwards.
class LogCount {
public:
    LogCount() : m_console(std::make_shared<ConsoleWindow>(glm::vec2(0.0f), glm::vec2(700, 400), "~", "/dev/null/")) {
        LevelEditor::get_instance().add_window("Console", m_console);
    }
    ~LogCount() { LevelEditor::get_instance().add_window("Console", m_previous); }

    // The distinct lines at `level`, without their colour tags and time stamps.
    std::set<std::string> lines(int level) const {
        std::set<std::string> out;
        for (const ConsoleMessage& message : m_console->get_messages()) {
            // A headless space has no window for textures: those errors are the sandbox's, and whether one is
            // logged again depends on what the texture cache met before.
            if (message.m_level == level && message.m_text.find("no window to upload") == std::string::npos) {
                const std::string text = ConsoleWindow::strip_tags(message.m_text);
                out.insert(text.substr(std::min(text.size(), TIME_STAMP.size())));
            }
        }
        return out;
    }

private:
    static constexpr std::string_view TIME_STAMP = "hh:mm:ss - ";
    const std::shared_ptr<ConsoleWindow> m_previous = LevelEditor::get_instance().get_console_window().lock();
    std::shared_ptr<ConsoleWindow> m_console;
};

// Reading back what the program wrote may not fail where reading the original did not: every ERROR of the
// second reading was already one of the first.
inline void expect_no_new_errors(const LogCount& first, const LogCount& second, const char* what) {
    const std::set<std::string> before = first.lines(2);
    for (const std::string& line : second.lines(2)) {
        if (!before.count(line)) {
            fail(std::string(what) + " written by the program reads back with a new ERROR: " + line);
        }
    }
}

} // namespace fuzz
