// EngineState: what every part of the engine shares and the Engine names as its own: the four spaces and the
// request to end the frame loop. Kept below every subsystem so that the renderer, the scripts and the editor
// reach them without knowing the Engine. Singleton, created on first use; main thread only.
#pragma once

#include "Core/Space.h"

class EngineState {
public:
    static EngineState& get_instance();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // The loop ends after the current update.
    void quit() { m_running = false; }

    bool m_running = true;
    float m_wallFrameTime = 0.0f; // seconds the last frame really took, unclamped (the shown frame rate)
    Space m_gameSpace{"Game"};
    Space m_fireflySpace{"Firefly"};
    Space m_hudSpace{"HUD"};
    Space m_pauseSpace{"Pause"};

private:
    EngineState() = default;
};
