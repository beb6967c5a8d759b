#include "Editor/ConsoleWindow.h"

#include <utility>

ConsoleWindow::ConsoleWindow(glm::vec2 position, glm::vec2 size, std::string shortcut,
                             const std::string& logFolder)
    : EditorWindow(position, size, std::move(shortcut), nullptr, false, true) {
    m_logFile = std::fopen((logFolder + "Console.log").c_str(), "a");
}

ConsoleWindow::~ConsoleWindow() {
    if (m_logFile) {
        std::fclose(m_logFile);
    }
}

void ConsoleWindow::add_line(int level, const std::string& text) {
    if (!m_messages.empty() && m_messages.back().m_text == text) {
        ++m_messages.back().m_repeatCount;
    } else {
        m_messages.push_back({level, text, 0});
        if (m_messages.size() > MAX_MESSAGES) {
            m_messages.pop_front();
        }
    }
    m_scrollToBottom = true;
    if (m_logFile) {
        const std::string plain = strip_tags(text) + "\n";
        std::fwrite(plain.data(), 1, plain.size(), m_logFile);
        std::fflush(m_logFile);
    }
}

void ConsoleWindow::display_window() {
    // The window's drawing comes with the editor's windows.
}

std::string ConsoleWindow::strip_tags(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            plain += text[i++];
            continue;
        }
        const size_t close = text.find('}', i);
        if (close == std::string::npos) {
            break;
        }
        i = close + 1;
    }
    return plain;
}
