// Timer: a stopwatch in seconds since it was started. Reads the steady clock, so a change of the wall clock
// never gives a negative or huge reading, or a clock of its owner's choosing (the engine's, so that a run on a
// fixed-step clock measures in frames).
#pragma once

#include <chrono>
#include <functional>
#include <utility>

class Timer {
public:
    using Clock = std::function<double()>;   // seconds; empty: the steady clock

    Timer() { restart(); }
    explicit Timer(Clock clock) : m_clock(std::move(clock)) { restart(); }

    // The new clock counts from now.
    void set_clock(Clock clock) {
        m_clock = std::move(clock);
        restart();
    }
    void restart() { m_start = _now(); }
    double elapsed() const { return _now() - m_start; }

private:
    double _now() const {
        if (m_clock) {
            return m_clock();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    Clock m_clock;
    double m_start = 0.0;   // seconds on m_clock
};
