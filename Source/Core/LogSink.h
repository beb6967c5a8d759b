// LogSink: where finished log lines go (the console window is one). Sinks join the list in Log.h; a line logged
// while no sink has joined is kept until one does.
#pragma once

#include <string>

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void add_line(int level, const std::string& line) = 0;
};
