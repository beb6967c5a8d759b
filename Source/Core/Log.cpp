/*
 * Delivers finished log lines to the joined sinks and supplies parts a line is built from: the
 * time stamp, the short file name and the readable function name. submit_log_line passes a line to
 * the live sinks, or stores it in a bounded queue while there are none. When a sink joins, that
 * queue is emptied oldest first, so order is kept across the wait. Sinks are held weakly: the list
 * never keeps one alive, and dead entries are dropped along the way.
 */
#include "Core/Log.h"

#include "Core/LogSink.h"

#include <ctime>
#include <deque>
#include <utility>
#include <vector>

namespace {

std::string (*g_timeSource)() = nullptr;

// Built on first use, so a log statement run from another file's static initializer finds a ready
// list.
std::vector<std::weak_ptr<LogSink>>& log_sinks() {
    static std::vector<std::weak_ptr<LogSink>> sinks;
    return sinks;
}

// The sinks still alive; the others leave the list.
std::vector<std::shared_ptr<LogSink>> live_sinks() {
    auto& sinks = log_sinks();
    std::erase_if(sinks, [](const std::weak_ptr<LogSink>& sink) { return sink.expired(); });
    std::vector<std::shared_ptr<LogSink>> live;
    for (const std::weak_ptr<LogSink>& sink : sinks) {
        // The locked pointer keeps the sink alive for as long as the caller holds the returned
        // list.
        if (std::shared_ptr<LogSink> held = sink.lock()) {
            live.push_back(std::move(held));
        }
    }
    return live;
}

// Lines logged while no sink has joined, oldest first; bounded so a console that never comes
// cannot grow it without end.
std::deque<std::pair<int, std::string>>& pending_lines() {
    static std::deque<std::pair<int, std::string>> lines;
    return lines;
}
constexpr size_t MAX_PENDING_LINES = 1000;

// Gives a waiting line to every sink before dropping it. With no sinks the loop does not start, so
// the lines stay queued.
void flush_pending_log_lines(const std::vector<std::shared_ptr<LogSink>>& sinks) {
    auto& pending = pending_lines();
    while (!sinks.empty() && !pending.empty()) {
        for (const std::shared_ptr<LogSink>& sink : sinks) {
            sink->add_line(pending.front().first, pending.front().second);
        }
        pending.pop_front();
    }
}

// Removes every balanced group opened by `open` and closed by `close`.
std::string strip_groups(std::string_view text, char open, char close) {
    std::string out;
    // Text is copied only at depth 0, so nested groups vanish whole: "Foo<Bar<int>>::run" becomes
    // "Foo::run". A close without an open is kept as text.
    int depth = 0;
    for (const char c : text) {
        if (c == open) {
            ++depth;
        } else if (c == close && depth > 0) {
            --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string get_time_string() {
    if (g_timeSource) {
        return g_timeSource();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight characters for "hh:mm:ss" and the terminating null.
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

void set_log_time_source(std::string (*source)()) { g_timeSource = source; }

std::string_view log_file_name(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string log_function_name(std::string_view pretty) {
    // "void Foo<T>::bar(int) const [with T = int]": drop the template explanation first.
    const size_t with = pretty.find(" [with ");
    std::string text(pretty.substr(0, with));
    // Keep the call operator's own parentheses out of the argument search.
    const std::string callOperator = "operator()";
    const size_t op = text.find(callOperator);
    const bool isCallOperator = op != std::string::npos;
    if (isCallOperator) {
        // The marker hides the operator's "()" so the scan below stops at the real argument list;
        // it is turned back into text at the end.
        text.replace(op, callOperator.size(), "operator\x01");
    }
    // The name ends at the first "(" outside template brackets; it starts after the last blank before it.
    int angle = 0;
    size_t nameEnd = text.size();
    size_t nameStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            ++angle;
        } else if (c == '>' && angle > 0) {
            --angle;
        } else if (angle == 0 && c == ' ') {
            // For "void Foo<T>::bar(int) const" the start moves to 5 and the scan ends at the "("
            // at 16, leaving "Foo<T>::bar". Blanks inside template brackets do not move the start.
            nameStart = i + 1;
        } else if (angle == 0 && c == '(') {
            nameEnd = i;
            break;
        }
    }
    std::string name = strip_groups(std::string_view(text).substr(nameStart, nameEnd - nameStart), '<', '>');
    if (isCallOperator) {
        const size_t mark = name.find('\x01');
        if (mark != std::string::npos) {
            name.replace(mark, 1, " ()");
        }
    }
    return name;
}

void log_from_library(int level, const char* file, const char* function, int line, const std::string& message) {
    switch (level) {
    case LOG_LEVEL_INFO:
        log_statement(LOG_LEVEL_INFO, QM_LOG_INFO_PREFIX, file, function, line, message);
        return;
    case LOG_LEVEL_WARNING:
        log_statement(LOG_LEVEL_WARNING, QM_LOG_WARNING_PREFIX, file, function, line, message);
        return;
    // An unknown level is replaced by LOG_LEVEL_ERROR, so sinks get a level that matches the
    // prefix.
    default:
        log_statement(LOG_LEVEL_ERROR, QM_LOG_ERROR_PREFIX, file, function, line, message);
    }
}

void join_log_sinks(const std::weak_ptr<LogSink>& sink) {
    log_sinks().push_back(sink);
    flush_pending_log_lines(live_sinks());
}

void leave_log_sinks(const LogSink* sink) {
    std::erase_if(log_sinks(), [sink](const std::weak_ptr<LogSink>& joined) {
        const std::shared_ptr<LogSink> held = joined.lock();
        // Expired entries go too, since they can no longer be compared with the leaving sink.
        return !held || held.get() == sink;
    });
}

void submit_log_line(int level, const std::string& line) {
    const std::vector<std::shared_ptr<LogSink>> sinks = live_sinks();
    if (sinks.empty()) {
        auto& pending = pending_lines();
        // At 1000 stored lines the oldest makes room, so the newest 1000 survive.
        if (pending.size() >= MAX_PENDING_LINES) {
            pending.pop_front();
        }
        pending.emplace_back(level, line);
        return;
    }
    // Older waiting lines must go out before the new one to keep the order.
    flush_pending_log_lines(sinks);
    for (const std::shared_ptr<LogSink>& sink : sinks) {
        sink->add_line(level, line);
    }
}
