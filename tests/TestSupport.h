// Helpers shared by the tests: a console that captures log lines, and (TestFiles.h) temporary folders.
#pragma once

#include "Editor/Console/ConsoleWindow.h"
#include "TestFiles.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Registers a fresh "Console" for the test's lifetime and gives access to what was logged since.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    std::vector<std::string> lines(int level) const;   // plain text (no colour tags) of lines at `level`
    bool contains(const std::string& text) const;       // any kept line holds `text`
    // The call site ("Behavior::load") of the first kept line holding `text`; empty when none does.
    std::string site_of(const std::string& text) const;
    size_t count(int level) const { return lines(level).size(); }
    const std::shared_ptr<ConsoleWindow>& console() const { return m_console; }

private:
    std::shared_ptr<ConsoleWindow> m_console;
};
