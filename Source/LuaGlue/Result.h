// Result: what a protected run or call into Lua reports instead of throwing.
#pragma once

#include <string>

namespace glue {

enum class Status {
    ok,
    error,  // failed to compile or raised an error
    closed, // the state is closed: nothing ran
};

struct Result {
    Status status = Status::ok;
    std::string message;   // the error as raised (the compiler's message for code that does not compile)
    std::string traceback; // "stack traceback:..." for a run-time error, otherwise empty

    bool ok() const { return status == Status::ok; }
    bool failed() const { return status == Status::error; }
    // The message followed by the traceback, as a log line wants it.
    std::string text() const { return traceback.empty() ? message : message + "\n" + traceback; }
};

} // namespace glue
