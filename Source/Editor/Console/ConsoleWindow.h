// ConsoleWindow: the sink of every log line. Keeps the newest lines (a repeated line is counted, not stored
// again) and appends each line without its colour tags to "Console.log" in the save folder.
// Created by Engine::init and registered in the LevelEditor as "Console", which joins it to the log sinks;
// lives until the program exits.
#pragma once

#include "Core/LogSink.h"
#include "Editor/Windows/EditorWindow.h"

#include <glm/vec4.hpp>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

struct ConsoleMessage {
    int m_level = 0;         // 0 INFO, 1 WARNING, 2 ERROR
    std::string m_text;      // as received, colour tags included
    int m_repeatCount = 0;   // how many more times the same text arrived right after it
};

// One piece of a line between colour tags, as drawn.
struct ColoredTextSegment {
    glm::vec4 m_color{1.0f};   // RGBA, 0 to 1
    std::string m_text;

    bool operator==(const ColoredTextSegment&) const = default;
};

// The entries drawn in full; the others stand in as empty lines so the scroll range stays right.
struct VisibleRange {
    int m_first = 0;
    int m_last = 0;

    bool operator==(const VisibleRange&) const = default;
};

class ConsoleWindow : public EditorWindow, public LogSink {
public:
    static constexpr size_t MAX_MESSAGES = 199;
    // "Console.log" past this size (at start-up or while running) becomes "Console.log.1" and a new one begins.
    static constexpr long MAX_LOG_BYTES = 16L << 20;
    // A longer line is cut to this many bytes and marked, in the console and in the file.
    static constexpr size_t MAX_LINE_BYTES = 64u << 10;

    // Opens "Console.log" in `logFolder` for appending (after moving a full one aside); without it the console
    // works without the file copy.
    ConsoleWindow(glm::vec2 position, glm::vec2 size, std::string shortcut, const std::string& logFolder);
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    void add_line(int level, const std::string& text) override;
    void display_window() override;
    // Game input works again when the console closes while its command field held the keyboard.
    void on_close() override;

    // One line in colour: white (black when inverted) up to the first tag, then each tag's colour (inverted
    // when asked). A brace group that is not six hexadecimal digits, and an unclosed brace, are plain text.
    static std::vector<ColoredTextSegment> split_colored_text(const std::string& text, bool invert);
    static void draw_colored_text(const std::string& text, bool invert);
    // Which entries lie near the scroll position of a region `height` pixels tall, `hidden` entries filtered.
    static VisibleRange visible_range(float height, float scroll, float scrollMax, int entries, int hidden);

    const std::deque<ConsoleMessage>& get_messages() const { return m_messages; }

    // The text with every run from "{" up to and including the next "}" left out; an unclosed "{" drops the rest.
    static std::string strip_tags(const std::string& text);

    // The line as kept: cut to MAX_LINE_BYTES with a marker that says how much was left out.
    static std::string cut_line(const std::string& text);

private:
    void _open_log();
    void _write_log(const std::string& text);
    void _draw_messages();
    void _draw_command_field();

    std::string m_logPath;
    long m_logBytes = 0;   // the size of "Console.log" as written so far
    bool m_showInfo = true;
    bool m_showWarnings = true;
    bool m_showErrors = true;
    bool m_scrollToBottom = false;
    std::FILE* m_logFile = nullptr;   // owned
    std::deque<ConsoleMessage> m_messages;   // oldest first
};
