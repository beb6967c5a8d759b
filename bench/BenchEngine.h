// The real engine for benchmarks that draw: started with its window, then updated past the loading screen so
// that every measured frame is an ordinary one. Needs a display (scripts/xvfb.sh).
#pragma once

#include "App/Engine.h"
#include "Graphics/TextureMgr.h"

// false when no window could be made.
inline bool start_engine_past_loading_screen() {
    Engine& engine = Engine::get_instance();
    if (!engine.init()) {
        return false;
    }
    engine.m_dt = 1.0f / 60.0f;
    while (TextureMgr::get_instance().is_preloading()) {
        engine.update();
    }
    return true;
}
