// Timer: a stopwatch in seconds since it was started. Uses the steady clock, so a change of the wall clock
// never gives a negative or huge reading.
#pragma once

#include <chrono>

class Timer {
public:
    Timer() { restart(); }

    void restart() { m_start = std::chrono::steady_clock::now(); }
    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};
