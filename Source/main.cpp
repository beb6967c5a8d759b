// Quillmoor: the program's entry. Everything runs on this thread.
#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Platform/StopSignal.h"

#include <cstdio>

int main() {
    // Installed first, so it is already in place during init().
    StopSignal::install();
    Engine& engine = Engine::get_instance();
    if (!engine.init()) {
        std::fprintf(stderr, "Quillmoor: no window could be opened (the lines above and Console.log say why)\n");
        // Shutdown also follows a failed init(), so it has to cope with an engine that is only
        // partly started.
        engine.shutdown();
        return 1;
    }
    engine.m_gameSpace.get_level_mgr()->load(true, "VellicorLogo");
    engine.run();
    engine.shutdown();
    return 0;
}
