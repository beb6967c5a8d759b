/*
 * Keeps the console's messages, draws them with their colour tags and copies them to a log file.
 * add_line is the way in: it cuts the text, stores it or counts it as a repeat, and logs it
 * without tags. Each frame display_window draws the filters, the messages and the command field;
 * an entered line is echoed through add_line and then handed to CommandParser. The log is limited
 * in size by _open_log, which runs at construction and again whenever the written bytes pass the
 * limit.
 */
#include "Editor/Console/ConsoleWindow.h"

#include "Editor/Console/CommandParser.h"
#include "Editor/LevelEditor.h"
#include "Input/InputMgr.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr float LINE_HEIGHT = 15.9f;   // pixels taken for one text line

std::string s_command;   // the command field's text, kept while the console is closed

// A tag is an opening brace, six hex digits and a closing brace, so the braces lie exactly 7
// apart. The cast to unsigned char is needed because isxdigit is undefined for negative values.
bool is_colour_tag(const std::string& text, size_t open, size_t close) {
    if (close - open != 7) {
        return false;
    }
    for (size_t i = open + 1; i < close; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// "40" is 64, giving 64/255 = 0.25, or 191/255 = 0.75 when inverted. std::stoi throws on text that
// is not hex, so callers pass only digits that is_colour_tag has accepted.
float channel(const std::string& hex, bool invert) {
    const float value = static_cast<float>(std::stoi(hex, nullptr, 16));
    return (invert ? 255.0f - value : value) / 255.0f;
}

} // namespace

ConsoleWindow::ConsoleWindow(glm::vec2 position, glm::vec2 size, std::string shortcut,
                             const std::string& logFolder)
    : EditorWindow(position, size, std::move(shortcut), is_grave_accent_pressed, false, true),
      m_logPath(logFolder + "Console.log") {
    _open_log();
}

ConsoleWindow::~ConsoleWindow() {
    if (m_logFile) {
        std::fclose(m_logFile);
    }
}

// Also called while the log is open, so the file is closed first: some platforms refuse to rename
// an open file. A missing file only sets the error code and is then created by fopen. If opening
// fails, m_logFile stays null and _write_log does nothing.
void ConsoleWindow::_open_log() {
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
    if (!m_logFile) {
        return;
    }
    const std::string plain = strip_tags(text) + "\n";
    std::fwrite(plain.data(), 1, plain.size(), m_logFile);
    // Flushed at each line, so lines already logged are not lost in the program's buffer if it
    // crashes.
    std::fflush(m_logFile);
    m_logBytes += static_cast<long>(plain.size());
    if (m_logBytes > MAX_LOG_BYTES) {
        _open_log();
    }
}

// The limit applies to the kept part; the note comes on top. A text 5 bytes over it ends in " [...
// 5 more bytes cut]".
std::string ConsoleWindow::cut_line(const std::string& text) {
    if (text.size() <= MAX_LINE_BYTES) {
        return text;
    }
    return text.substr(0, MAX_LINE_BYTES) + " [... " + std::to_string(text.size() - MAX_LINE_BYTES) +
           " more bytes cut]";
}

void ConsoleWindow::add_line(int level, const std::string& line) {
    const std::string text = cut_line(line);
    // Only the newest message is compared, by its cut text and not its level. The count starts at
    // 0, so a line added three times in a row is drawn once with "[2]", while the log receives all
    // three.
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
    ImGui::Checkbox("Show Info", &m_showInfo);
    ImGui::SameLine();
    ImGui::Checkbox("Show Warnings", &m_showWarnings);
    ImGui::SameLine();
    ImGui::Checkbox("Show Errors", &m_showErrors);
    _draw_messages();
    if (ImGui::IsWindowAppearing()) {
        // Applies to the next widget, so it must stay directly before the command field.
        ImGui::SetKeyboardFocusHere();
    }
    _draw_command_field();
}

// The command field disables input while it is active, so closing the window has to enable it
// again.
void ConsoleWindow::on_close() { InputMgr::get_instance().enable(); }

void ConsoleWindow::_draw_messages() {
    const bool shown[] = {m_showInfo, m_showWarnings, m_showErrors};
    // Levels 0, 1 and 2 index the three checkboxes; a message of another level is never filtered
    // out.
    const auto filtered = [&shown](int level) { return level >= 0 && level <= 2 && !shown[level]; };
    int hidden = 0;
    for (const ConsoleMessage& message : m_messages) {
        hidden += filtered(message.m_level) ? 1 : 0;
    }
    const ImVec2 window = ImGui::GetWindowSize();
    const ImVec2 region(window.x - 20.0f, window.y - 82.0f);
    ImGui::BeginChild("Messages", region, true);
    VisibleRange range = visible_range(region.y, ImGui::GetScrollY(), ImGui::GetScrollMaxY(),
                                       static_cast<int>(m_messages.size()), hidden);
    const bool invert = g_levelRunning;
    for (int j = 0; j < static_cast<int>(m_messages.size()); ++j) {
        const ConsoleMessage& message = m_messages[static_cast<size_t>(j)];
        if (filtered(message.m_level)) {
            // A filtered entry takes up no line, so the last index moves on by one to let a later
            // entry fill the place.
            ++range.m_last;
        } else if (j < range.m_first || j > range.m_last) {
            // Entries outside the range still take an empty line, which keeps the scroll height
            // right without laying out their text.
            ImGui::TextUnformatted("");
        } else if (message.m_repeatCount > 0) {
            draw_colored_text(message.m_text + "[" + std::to_string(message.m_repeatCount) + "]", invert);
        } else {
            draw_colored_text(message.m_text, invert);
        }
    }
    if (m_scrollToBottom) {
        m_scrollToBottom = false;
        // Brings the last line drawn to the bottom edge, so it must come after the loop and before
        // EndChild. The flag is cleared so that the user can scroll up until the next message
        // arrives.
        ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
}

void ConsoleWindow::_draw_command_field() {
    // Dear ImGui repeats a held Enter; only its first frame enters the line, so holding it adds no empty lines.
    // Each repeat still lets go of the field, which takes the focus back as after a line.
    const bool enterPressed = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                              ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    if (ImGui::InputText("##Command", &s_command, ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (enterPressed) {
            // The text is taken out and the field emptied before the line runs; the echo comes
            // first so that the command's own output appears below it.
            const std::string line = std::move(s_command);
            s_command.clear();
            add_line(0, line);
            CommandParser::get_instance().parse(line);
        }
        ImGui::SetKeyboardFocusHere(-1);
    }
    if (ImGui::IsItemActive()) {
        InputMgr::get_instance().disable();
    } else {
        InputMgr::get_instance().enable();
    }
}

// Estimates which entries are on screen from the scroll ratio. Height 150 gives 10 lines; with 100
// entries, none hidden, and scroll 50 of 100, pos is 50 and the range 45 to 55.
VisibleRange ConsoleWindow::visible_range(float height, float scroll, float scrollMax, int entries, int hidden) {
    const int lines = static_cast<int>(std::ceil(height / LINE_HEIGHT));
    float ratio = scroll / scrollMax;
    // With nothing to scroll, scrollMax is 0 and 0/0 is not a number, so the ratio becomes 0, the
    // top.
    if (!std::isfinite(ratio)) {
        ratio = 0.0f;
    }
    float pos = static_cast<float>(entries - hidden) * ratio;
    if (!std::isfinite(pos)) {
        pos = 0.0f;
    }
    VisibleRange range{static_cast<int>(pos - static_cast<float>(lines) * ratio),
                       static_cast<int>((1.0f - ratio) * static_cast<float>(lines) + pos)};
    // The range is shifted back as a whole: 4 entries at ratio 0 turn 0 to 10 into -6 to 4. A
    // negative first index is harmless, as it is only compared.
    if (range.m_last > entries) {
        range.m_first -= range.m_last - entries;
        range.m_last = entries;
    }
    return range;
}

std::vector<ColoredTextSegment> ConsoleWindow::split_colored_text(const std::string& text, bool invert) {
    std::vector<ColoredTextSegment> segments;
    ColoredTextSegment current{invert ? glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(1.0f), {}};
    size_t i = 0;
    while (i < text.size()) {
        const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        if (close == std::string::npos || !is_colour_tag(text, i, close)) {
            current.m_text += text[i++];
            continue;
        }
        // Each tag closes the running segment, even an empty one: "a{FF0000}b" gives "a" in the
        // default colour and "b" in red. The result therefore has at least one segment, and an
        // empty message still takes a line.
        segments.push_back(std::move(current));
        current = {glm::vec4(channel(text.substr(i + 1, 2), invert), channel(text.substr(i + 3, 2), invert),
                             channel(text.substr(i + 5, 2), invert), 1.0f),
                   {}};
        i = close + 1;
    }
    segments.push_back(std::move(current));
    return segments;
}

void ConsoleWindow::draw_colored_text(const std::string& text, bool invert) {
    bool first = true;
    for (const ColoredTextSegment& segment : split_colored_text(text, invert)) {
        if (!first) {
            // Joins the segments without a gap; the first one must not, or it would continue the
            // previous message's line.
            ImGui::SameLine(0.0f, 0.0f);
        }
        first = false;
        const glm::vec4& c = segment.m_color;
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(c.r, c.g, c.b, c.a));
        ImGui::TextUnformatted(segment.m_text.c_str(), segment.m_text.c_str() + segment.m_text.size());
        ImGui::PopStyleColor();
    }
}

// Unlike split_colored_text this removes any text in braces, not just colour tags, and an opening
// brace with no closing one drops the rest: "a{x}b{c" becomes "ab".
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
