// Log statements: LOG_INFO, LOG_WARNING and LOG_ERROR format one line tagged with the level and the call site
// and hand it to every log sink that joined (the console window). Safe from anywhere, at any time: lines logged
// before a sink exists are kept and handed over once one joins.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

enum LogLevel : int { LOG_LEVEL_INFO = 0, LOG_LEVEL_WARNING = 1, LOG_LEVEL_ERROR = 2 };

// Local time as "hh:mm:ss".
std::string get_time_string();

// The source file's name without its folders (cut at the last "/" or "\").
std::string_view log_file_name(std::string_view path);

// "Engine::init" from a compiler's pretty function name: no return type, arguments or template arguments.
std::string log_function_name(std::string_view prettyFunction);

class LogSink;

// Hands a finished line to every sink, or keeps it until a sink joins.
void submit_log_line(int level, const std::string& line);

// The sink receives every line from now on, the kept ones first; a sink that is gone leaves by itself.
void join_log_sinks(const std::weak_ptr<LogSink>& sink);
void leave_log_sinks(const LogSink* sink);

// Replaces the clock used for the time stamp (tests); null restores the real one.
void set_log_time_source(std::string (*source)());

template <class... Pieces>
void log_statement(int level, const char* prefix, const char* file, const char* function, int line,
                   const Pieces&... pieces) {
    try {
        std::ostringstream stream;
        stream << get_time_string() << " - " << prefix;
        ((stream << pieces), ...);
        stream << "{FFFFFF} - " << log_file_name(file) << " " << log_function_name(function) << ":" << line;
        submit_log_line(level, stream.str());
    } catch (...) {
        // A log statement never stops the program.
    }
}

// A line from a library below the engine, which hands over its call site and its finished message: the same
// line LOG_INFO, LOG_WARNING or LOG_ERROR writes there (a level outside them counts as ERROR).
void log_from_library(int level, const char* file, const char* function, int line, const std::string& message);

#define QM_LOG_AT(site, level, prefix, ...)                                                                  \
    log_statement(level, prefix, __FILE__, site, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define QM_LOG_INFO_PREFIX "{00FF00}INFO: "
#define QM_LOG_WARNING_PREFIX "{FFFF00}WARNING: "
#define QM_LOG_ERROR_PREFIX "{FF0000}ERROR: "
// The _AT forms name the call site themselves ("Behavior::load"): for a helper that logs on behalf of the
// function a reader of the log knows.
#define LOG_INFO_AT(site, ...) QM_LOG_AT(site, LOG_LEVEL_INFO, QM_LOG_INFO_PREFIX __VA_OPT__(, ) __VA_ARGS__)
#define LOG_WARNING_AT(site, ...) QM_LOG_AT(site, LOG_LEVEL_WARNING, QM_LOG_WARNING_PREFIX __VA_OPT__(, ) __VA_ARGS__)
#define LOG_ERROR_AT(site, ...) QM_LOG_AT(site, LOG_LEVEL_ERROR, QM_LOG_ERROR_PREFIX __VA_OPT__(, ) __VA_ARGS__)
#define LOG_INFO(...) LOG_INFO_AT(__PRETTY_FUNCTION__ __VA_OPT__(, ) __VA_ARGS__)
#define LOG_WARNING(...) LOG_WARNING_AT(__PRETTY_FUNCTION__ __VA_OPT__(, ) __VA_ARGS__)
#define LOG_ERROR(...) LOG_ERROR_AT(__PRETTY_FUNCTION__ __VA_OPT__(, ) __VA_ARGS__)
