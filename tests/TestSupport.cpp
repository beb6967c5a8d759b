/*
 * Swaps a console of its own in as the editor's "Console" window for as long as a LogCapture
 * lives, and answers questions about a log by searching the messages that console keeps. The
 * destructor puts null in its place.
 */
#include "TestSupport.h"

#include "Editor/LevelEditor.h"

LogCapture::LogCapture() : m_console(std::make_shared<ConsoleWindow>(glm::vec2(0.0f), glm::vec2(700, 400), "~", "/dev/null/")) {
    LevelEditor::get_instance().add_window("Console", m_console);
}

LogCapture::~LogCapture() { LevelEditor::get_instance().add_window("Console", nullptr); }

std::vector<std::string> LogCapture::lines(int level) const {
    std::vector<std::string> out;
    for (const ConsoleMessage& m : m_console->get_messages()) {
        if (m.m_level == level) {
            out.push_back(ConsoleWindow::strip_tags(m.m_text));
        }
    }
    return out;
}

bool LogCapture::contains(const std::string& text) const {
    for (const ConsoleMessage& m : m_console->get_messages()) {
        if (m.m_text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::string LogCapture::site_of(const std::string& text) const {
    for (const ConsoleMessage& m : m_console->get_messages()) {
        if (m.m_text.find(text) == std::string::npos) {
            continue;
        }
        // "... - File.cpp Site:line" after the message.
        const std::string& line = m.m_text;
        const size_t file = line.rfind("{FFFFFF} - ");
        const size_t start = file == std::string::npos ? std::string::npos : line.find(' ', file + 11);
        const size_t end = line.rfind(':');
        // For a line ending in "{FFFFFF} - File.cpp Behavior::load:12" this gives
        // "Behavior::load": the text from the first space after the file name up to the last
        // colon, so the colons inside the name survive.
        return start == std::string::npos || end == std::string::npos || end < start
                   ? std::string()
                   : line.substr(start + 1, end - start - 1);
    }
    return std::string();
}
