#include "Input/InputLogger.h"

#include "Core/Log.h"
#include "Core/Utils.h"
#include "Input/InputMgr.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// A delay is written with six decimals, so it stands for any time within half its last digit: a recording on
// a fixed frame time (1/60 written as 0.016667) replays its events the same number of frames apart.
constexpr double DELAY_RESOLUTION = 0.5e-6;   // seconds

// The reader's lines are logged under the operation that plays the file.
const char* const PLAYBACK_SITE = "InputLogger::start_playback";

// printf's "%f" (six decimals), in the C locale whatever the user's.
std::string format_fixed(double value) {
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// The whole word as a number; false for anything else (a partial number, a sign too many, inf, nan).
template <class T>
bool read_number(std::string_view word, T& value) {
    T read{};
    const char* end = word.data() + word.size();
    const std::from_chars_result result = std::from_chars(word.data(), end, read);
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(read)) {
            return false;
        }
    }
    value = read;
    return true;
}

// The line's whitespace-separated words, from which the numbers are read.
std::vector<std::string> number_words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// What split_arguments counts, but an empty (or blank) line has no words at all.
size_t count_words(const std::string& line) {
    const std::vector<std::string> words = split_arguments(line);
    return words.size() == 1 && words.front().empty() ? 0 : words.size();
}

enum class LineKind { DELAY, KEY, MOUSE, WRONG_COUNT, BAD_BUTTON, NOT_NUMBERS };

// Reads one line into `pending`; `pending` changes only for a line that reads whole.
LineKind read_line(const std::string& line, MacroEvent& pending) {
    const size_t count = count_words(line);
    if (count != 1 && count != 3 && count != 4) {
        return LineKind::WRONG_COUNT;
    }
    const std::vector<std::string> words = number_words(line);
    if (words.size() < count) {
        return LineKind::NOT_NUMBERS;
    }
    MacroEvent event = pending;
    if (count == 1) {
        if (!read_number(words[0], event.delay)) {
            return LineKind::NOT_NUMBERS;
        }
        pending = event;
        return LineKind::DELAY;
    }
    if (count == 3) {
        if (!read_number(words[0], event.code) || !read_number(words[1], event.scancode) ||
            !read_number(words[2], event.action)) {
            return LineKind::NOT_NUMBERS;
        }
        event.isMouse = false;
        pending = event;
        return LineKind::KEY;
    }
    if (!read_number(words[0], event.code) || !read_number(words[1], event.action) ||
        !read_number(words[2], event.x) || !read_number(words[3], event.y)) {
        return LineKind::NOT_NUMBERS;
    }
    if (event.code < 0 || event.code >= InputLogger::MOUSE_BUTTONS) {
        return LineKind::BAD_BUTTON;
    }
    event.isMouse = true;
    pending = event;
    return LineKind::MOUSE;
}

} // namespace

InputLogger& InputLogger::get_instance() {
    static InputLogger instance;
    return instance;
}

InputLogger::InputLogger() : EngineFeature("logger") { hook_input(); }

// The input manager was built first (by the Lua environment), so it is still there.
InputLogger::~InputLogger() {
    _close_file();
    InputHooks& hooks = InputMgr::get_instance().get_hooks();
    hooks.m_recordKey = nullptr;
    hooks.m_recordMouse = nullptr;
    hooks.m_heldByPlayback = nullptr;
    hooks.m_keyHeldByPlayback = nullptr;
    hooks.m_windowEvent = nullptr;
}

void InputLogger::hook_input() {
    InputHooks& hooks = InputMgr::get_instance().get_hooks();
    hooks.m_recordKey = [this](int key, int scancode, int action) { log_key(key, scancode, action); };
    hooks.m_recordMouse = [this](int button, int action) { log_mouse(button, action); };
    hooks.m_heldByPlayback = [this](int button) {
        return is_held_by_playback(button) || m_injector.is_button_held(button);
    };
    hooks.m_keyHeldByPlayback = [this](int key) { return m_injector.is_key_held(key); };
    hooks.m_windowEvent = [this](int code, int action, bool isMouse) {
        m_injector.on_window_event(code, action, isMouse);
    };
}

void InputLogger::set_up(const std::string& macroPath, Timer::Clock clock) {
    m_macroPath = macroPath;
    m_timer.set_clock(std::move(clock));
    m_state = IDLE;
}

void InputLogger::on_enable() {
    _close_file();
    _leave_playing();
    m_state = RECORDING;
    m_file = std::fopen(m_macroPath.c_str(), "w");
    if (!m_file) {
        LOG_ERROR("The macro file \"", m_macroPath, "\" could not be opened for recording: ", std::strerror(errno));
    }
}

void InputLogger::on_disable() {
    _close_file();
    _leave_playing();
    m_state = IDLE;
}

// A macro that ends or is stopped lets go of what it holds down.
void InputLogger::_leave_playing() {
    if (m_state == PLAYING) {
        m_injector.release_all();
    }
}

void InputLogger::shutdown() { _close_file(); }

void InputLogger::reset() {
    _close_file();
    m_events.clear();
    m_heldByPlayback.fill(false);
    m_injector.reset();
    m_state = IDLE;
}

void InputLogger::_close_file() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void InputLogger::log_key(int key, int scancode, int action) {
    if (m_state != RECORDING || !m_file || m_injector.is_delivering()) {
        return;
    }
    _write_event(std::to_string(key) + " " + std::to_string(scancode) + " " + std::to_string(action));
}

void InputLogger::log_mouse(int button, int action) {
    if (m_state != RECORDING || !m_file || m_injector.is_delivering()) {
        return;
    }
    const glm::vec2& cursor = InputMgr::get_instance().get_mouse_pos();
    _write_event(std::to_string(button) + " " + std::to_string(action) + " " + format_fixed(cursor.x) + " " +
                 format_fixed(cursor.y));
}

// The delay line, then the event line, flushed at once: a recording cut short keeps every event before.
void InputLogger::_write_event(const std::string& line) {
    const double elapsed = m_timer.elapsed();
    m_timer.restart();
    const std::string text = format_fixed(elapsed) + "\n" + line + "\n";
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() || std::fflush(m_file) != 0) {
        LOG_ERROR("The macro file \"", m_macroPath, "\" could not be written: recording stopped");
        _close_file();
    }
}

std::vector<MacroEvent> InputLogger::read_macro(std::istream& in, const std::string& path) {
    std::vector<MacroEvent> events;
    MacroEvent pending;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        switch (read_line(line, pending)) {
        case LineKind::KEY:
        case LineKind::MOUSE:
            events.push_back(pending);
            break;
        case LineKind::WRONG_COUNT:
            LOG_ERROR_AT(PLAYBACK_SITE, path, ":", number, " Incorrect number of tokens.");
            break;
        case LineKind::BAD_BUTTON:
            LOG_ERROR_AT(PLAYBACK_SITE, path, ":", number, " Invalid mouse button.");
            break;
        case LineKind::DELAY:
        case LineKind::NOT_NUMBERS:
            break;
        }
    }
    return events;
}

// An unreadable file gives no events and no message; the logger still plays (nothing) until its next update.
void InputLogger::start_playback(const std::string& path) {
    std::ifstream file(path);
    if (file) {
        for (const MacroEvent& event : read_macro(file, path)) {
            m_events.push_back(event);
        }
    } else {
        LOG_ERROR("Cannot play the macro '", path, "': ", std::strerror(errno));
    }
    m_state = PLAYING;
}

void InputLogger::update() {
    if (m_state != PLAYING) {
        return;
    }
    if (m_events.empty()) {
        _leave_playing();
        m_state = IDLE;
        return;
    }
    const MacroEvent front = m_events.front();
    if (m_timer.elapsed() + DELAY_RESOLUTION < front.delay) {
        return;
    }
    if (front.isMouse && front.action != 0 && front.action != 1) {
        LOG_WARNING("Invalid mouse state received");
    } else if (!_inject(front)) {
        LOG_WARNING("Error simulating keypress -> { ", front.code, " }");
    }
    m_events.pop_front();
    if (m_events.empty()) {
        _leave_playing();
        m_state = IDLE;
    } else {
        m_timer.restart();
    }
}

bool InputLogger::_inject(const MacroEvent& event) {
    if (!event.isMouse) {
        return m_injector.inject_key(event.code, event.action);
    }
    m_heldByPlayback[static_cast<size_t>(event.code)] = event.action == 1;
    return m_injector.inject_mouse(event.code, event.action, event.x, event.y);
}

bool InputLogger::is_held_by_playback(int button) const {
    return m_state == PLAYING && button >= 0 && button < MOUSE_BUTTONS && m_heldByPlayback[static_cast<size_t>(button)];
}
