// Drawing a tile map: a 1024 x 1024 map of which a 64 x 36 cell view shows on the window, beside a 64 x 36 map
// filling the same window with the same tiles, both drawn the same way (Tilemap::draw) in the same run and
// checked to leave the same picture first. The large map's cost must follow what is in view, not its size.
// Needs a display: run it with scripts/xvfb.sh build/bench_TilemapDrawBench from the repository folder.
#include "BenchEngine.h"
#include "InstancedQuads.h"
#include "RatioReporter.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/Tilemap.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int VIEW_COLUMNS = 64;
constexpr int VIEW_ROWS = 36;
constexpr int LARGE = 1024;
// The large map's cells under the window's lower left corner.
constexpr int FIRST_COLUMN = 480;
constexpr int FIRST_ROW = 494;

// Sheet cell of the view's cell (x, y), counted from the window's lower left corner; may be negative.
std::uint32_t texid(int x, int y) { return static_cast<std::uint32_t>(((7 * x + 3 * y) % 16 + 16) % 16); }

// A map of `columns` x `rows` cells 2.5 units wide (30 pixels with the interface camera), placed so that the
// view's cell (0, 0) lies at the window's lower left corner whatever the map's size.
std::shared_ptr<Object> make_map(int columns, int rows, int firstColumn, int firstRow) {
    constexpr float CELL = 2.5f;
    const glm::vec2 size(static_cast<float>(columns) * CELL, static_cast<float>(rows) * CELL);
    // The window spans x -80..80 and y -45..45 in world units.
    const glm::vec2 lowerLeft(-80.0f - static_cast<float>(firstColumn) * CELL,
                              -45.0f - static_cast<float>(firstRow) * CELL);
    auto object = std::make_shared<Object>("Tiles");
    object->add_component<Transform>(glm::vec3(lowerLeft + size * 0.5f, 0.0f), size);
    Tilemap& map = *object->add_component<Tilemap>();
    map.set_size({columns, rows});
    map.set_texture(TextureMgr::get_instance().get_texture("tests/Graphics/fixtures/tile_sheet.png",
                                                           TextureMgr::standard_params()),
                    4, 4);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            map.set_tile_texid(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                               texid(x - firstColumn, y - firstRow));
        }
    }
    return object;
}

bool start_engine() {
    static const bool started = start_engine_past_loading_screen();
    return started;
}

struct Maps {
    std::shared_ptr<Object> large = make_map(LARGE, LARGE, FIRST_COLUMN, FIRST_ROW);
    std::shared_ptr<Object> view = make_map(VIEW_COLUMNS, VIEW_ROWS, 0, 0);
};

Maps& maps() {
    static Maps built;
    return built;
}

void draw(const Object& map) {
    Graphics::get_instance().get_main_framebuffer().bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    map.get_component<Tilemap>()->draw();
    glFinish();
}

bool g_samePixels = false;

void run(benchmark::State& state, bool large) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    Camera::set_current(1);
    const Window& window = Window::get_instance();
    const Framebuffer& main = Graphics::get_instance().get_main_framebuffer();
    if (large) {
        draw(*maps().large);
        const std::vector<unsigned char> big = read_target(main, window.get_width(), window.get_height());
        draw(*maps().view);
        g_samePixels = same_pixels("the 1024 x 1024 map's view", big,
                                   read_target(main, window.get_width(), window.get_height()));
    }
    const Object& map = large ? *maps().large : *maps().view;
    for (auto _ : state) {
        draw(map);
    }
    state.counters["tiles drawn"] = map.get_component<Tilemap>()->get_view().get_drawn();
}

void BM_LargeMapInView(benchmark::State& state) { run(state, true); }
void BM_MapOfTheView(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_LargeMapInView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapOfTheView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void print_ratios(const RatioReporter& r) {
    print_goal("drawing a 1024 x 1024 map through a 64 x 36 view / a 64 x 36 map",
               g_samePixels ? r.ratio("BM_LargeMapInView/repeats:5", "BM_MapOfTheView/repeats:5") : 0.0, 1.5);
}

} // namespace

int main(int argc, char** argv) {
    const int status = run_with_ratios(argc, argv, print_ratios, true);
    if (Window::get_instance().get_handle()) {
        maps().large.reset();
        maps().view.reset();
        Engine::get_instance().shutdown();
    }
    return status;
}
