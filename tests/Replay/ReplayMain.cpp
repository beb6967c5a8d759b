// The deterministic run of the whole game, for the replay test and for recording its macro:
//   replay_runner play <macro> <out folder>     plays the macro from the main menu
//   replay_runner record <macro> <out folder>   the bot plays while the input logger records the macro
// Either way the run goes on to "new_end_level"; the out folder gets "state.txt" (the state at each kept frame) and
// each kept frame as "<name>.rgba" (raw pixels) and "<name>.png". Exit code 0 when the end was reached.
// Run it from the repository folder, under a display.
#include "ReplayRun.h"

#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Utils.h"
#include "Graphics/Window.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr unsigned RANDOM_SEED = 28;

bool write_bytes(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream file(path, std::ios::binary);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

bool write_outputs(const ReplayRun& run, const std::string& state, const std::filesystem::path& out) {
    std::filesystem::create_directories(out);
    bool written = write_bytes(out / "state.txt", state.data(), state.size());
    const int width = Window::get_instance().get_width();
    const int height = Window::get_instance().get_height();
    for (const auto& [name, pixels] : run.get_pictures()) {
        written = write_bytes(out / (name + ".rgba"), pixels.data(), pixels.size()) && written;
        stbi_flip_vertically_on_write(1);
        written = stbi_write_png((out / (name + ".png")).c_str(), width, height, 4, pixels.data(), width * 4) != 0 &&
                  written;
    }
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "play") != 0 && std::strcmp(argv[1], "record") != 0)) {
        std::fprintf(stderr, "usage: replay_runner play|record <macro> <out folder>\n");
        return 64;
    }
    const ReplayRun::Mode mode = std::strcmp(argv[1], "play") == 0 ? ReplayRun::Mode::PLAY : ReplayRun::Mode::RECORD;
    g_randomEngine.seed(RANDOM_SEED);
    Engine& engine = Engine::get_instance();
    ReplayRun run(engine, mode, argv[2]);
    engine.set_frame_clock([&run] { return run.frame(); }, [&run] { return run.now(); });
    if (!engine.init()) {
        engine.shutdown();
        return 1;
    }
    engine.m_gameSpace.get_level_mgr()->load(true, "VellicorLogo");
    engine.run();
    engine.shutdown();
    if (!write_outputs(run, run.get_states(), argv[3])) {
        std::fprintf(stderr, "replay_runner: the outputs could not be written to %s\n", argv[3]);
        return 1;
    }
    if (!run.reached_end()) {
        std::fprintf(stderr, "replay_runner: \"new_end_level\" was not reached in %d frames\n", run.get_frame());
        return 2;
    }
    return 0;
}
