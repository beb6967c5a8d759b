// ConsoleWindow: the sink of every log line. Keeps the newest lines (a repeated line is counted, not stored
// again) and appends each line without its colour tags to "Console.log" in the save folder.
// Created by Engine::init and registered in the LevelEditor as "Console"; lives until the program exits.
#pragma once

#include "Editor/EditorWindow.h"

#include <cstdio>
#include <deque>
#include <string>

struct ConsoleMessage {
    int m_level = 0;         // 0 INFO, 1 WARNING, 2 ERROR
    std::string m_text;      // as received, colour tags included
    int m_repeatCount = 0;   // how many more times the same text arrived right after it
};

class ConsoleWindow : public EditorWindow {
public:
    static constexpr size_t MAX_MESSAGES = 199;

    // Opens "Console.log" in `logFolder` for appending; without it the console works without the file copy.
    ConsoleWindow(glm::vec2 position, glm::vec2 size, std::string shortcut, const std::string& logFolder);
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    void add_line(int level, const std::string& text);
    void display_window() override;

    const std::deque<ConsoleMessage>& get_messages() const { return m_messages; }

    // The text with every run from "{" up to and including the next "}" left out; an unclosed "{" drops the rest.
    static std::string strip_tags(const std::string& text);

private:
    bool m_showInfo = true;
    bool m_showWarnings = true;
    bool m_showErrors = true;
    bool m_scrollToBottom = false;
    std::FILE* m_logFile = nullptr;   // owned
    std::deque<ConsoleMessage> m_messages;   // oldest first
};
