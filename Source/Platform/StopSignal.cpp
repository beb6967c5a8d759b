#include "Platform/StopSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void on_stop_signal(int) { g_stopRequested = 1; }

} // namespace

void StopSignal::install() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // A system call in progress (the window library waiting on the display) goes on rather than failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignal::requested() { return g_stopRequested != 0; }

void StopSignal::clear() { g_stopRequested = 0; }
