/*
 * Keeps recent log lines in memory and copies each to a file as it arrives. add_line cuts the
 * line, merges or stores it, then passes it to _write_log, which strips the tags and counts the
 * bytes. Once the count passes the limit, _open_log runs again to start a new file.
 */
#include "Editor/ConsoleWindow.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

ConsoleWindow::ConsoleWindow(glm::vec2 position, glm::vec2 size, std::string shortcut,
                             const std::string& logFolder)
    : EditorWindow(position, size, std::move(shortcut), nullptr, false, true), m_logPath(logFolder + "Console.log") {
    _open_log();
}

ConsoleWindow::~ConsoleWindow() {
    if (m_logFile) {
        std::fclose(m_logFile);
    }
}

void ConsoleWindow::_open_log() {
    // _write_log also calls this while the file is open. It is closed before the rename, which
    // Windows would otherwise refuse.
    if (m_logFile) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(m_logPath, error);
    if (!error && size > static_cast<std::uintmax_t>(MAX_LOG_BYTES)) {
        std::filesystem::rename(m_logPath, m_logPath + ".1", error);
    }
    m_logFile = std::fopen(m_logPath.c_str(), "a");
    m_logBytes = m_logFile ? std::ftell(m_logFile) : 0;
    if (m_logFile && m_logBytes > MAX_LOG_BYTES) {
        // It could not be moved aside: begin it again rather than let it grow.
        m_logFile = std::freopen(m_logPath.c_str(), "w", m_logFile);
        m_logBytes = 0;
    }
}

void ConsoleWindow::_write_log(const std::string& text) {
    // Null when the file could not be opened or reopened; the console still keeps the line.
    if (!m_logFile) {
        return;
    }
    const std::string plain = strip_tags(text) + "\n";
    std::fwrite(plain.data(), 1, plain.size(), m_logFile);
    // Flushed per line, so lines already logged are not lost in the stream's buffer if the program
    // crashes.
    std::fflush(m_logFile);
    m_logBytes += static_cast<long>(plain.size());
    if (m_logBytes > MAX_LOG_BYTES) {
        _open_log();
    }
}

std::string ConsoleWindow::cut_line(const std::string& text) {
    if (text.size() <= MAX_LINE_BYTES) {
        return text;
    }
    // A line of 65,546 bytes keeps its first 65,536 and ends in " [... 10 more bytes cut]", so the
    // result is slightly longer than the limit.
    return text.substr(0, MAX_LINE_BYTES) + " [... " + std::to_string(text.size() - MAX_LINE_BYTES) +
           " more bytes cut]";
}

void ConsoleWindow::add_line(int level, const std::string& line) {
    const std::string text = cut_line(line);
    // Compares the cut text and ignores the level: a repeat keeps the level of its first arrival.
    // The file still receives every repeat.
    if (!m_messages.empty() && m_messages.back().m_text == text) {
        ++m_messages.back().m_repeatCount;
    } else {
        m_messages.push_back({level, text, 0});
        if (m_messages.size() > MAX_MESSAGES) {
            m_messages.pop_front();
        }
    }
    m_scrollToBottom = true;
    _write_log(text);
}

void ConsoleWindow::display_window() {
    // The window's drawing comes with the editor's windows.
}

// For example, "{ff0000}Red{ffffff} text" gives "Red text". The group's content is not checked, so
// "a{b}c" gives "ac".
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
