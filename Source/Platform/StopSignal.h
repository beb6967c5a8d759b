// StopSignal: SIGINT and SIGTERM ask the program to stop instead of ending it on the spot, so the frame loop
// finishes its frame and the normal shutdown runs (files closed, exit code 0). The handler only sets a flag
// that the frame loop reads; installed once by main.
#pragma once

class StopSignal {
public:
    static void install();
    static bool requested();
    // As if no signal came (tests).
    static void clear();
};
