// The editor tools where they work per object or per frame. A pick over 10 000 objects, beside a bare loop of
// the same rectangle tests over the same transforms; and an editor frame with the left button held over an
// already painted solid cell of a 256 x 256 map (with "Add Colliders"), beside the same frame with no tool
// input: repainting a cell as it is must not rebuild the map's collision boxes. Prints the ratios.
#include "RatioReporter.h"
#include "../tests/Editor/ImGuiFrame.h"

#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Editor/Commands/CommandTarget.h"
#include "Editor/LevelEditor.h"
#include "Editor/Tools/SelectionTool.h"
#include "Editor/Windows/TilemapSpritesheetWindow.h"
#include "Editor/Tools/TilemapTool.h"
#include "Graphics/Camera.h"
#include "Graphics/Tilemap.h"
#include "Graphics/Window.h"
#include "Input/IInputDevice.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int PICK_OBJECTS = 10000;
constexpr int MAP_SIDE = 256;

void prepare_view() {
    Window::get_instance()._on_framebuffer_size(1920, 1080);
    Engine::create_cameras();
    Camera::set_current(0);
    Camera::set_all_dirty();
}

// Turned boxes scattered over the view at depths from -5 to 5, a fixed seed.
std::vector<std::shared_ptr<Object>> scattered_objects() {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> across(-80.0f, 80.0f);
    std::uniform_real_distribution<float> depth(-5.0f, 5.0f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    std::vector<std::shared_ptr<Object>> objects;
    for (int i = 0; i < PICK_OBJECTS; ++i) {
        auto object = std::make_shared<Object>("Crate");
        object->add_component<Transform>(glm::vec3(across(random), across(random) * 0.5f, depth(random)),
                                         glm::vec2(2.0f, 1.0f), turn(random));
        objects.push_back(object);
    }
    return objects;
}

constexpr glm::vec2 PICK_AT(700.0f, 400.0f);

void BM_Pick(benchmark::State& state) {
    prepare_view();
    const std::vector<std::shared_ptr<Object>> objects = scattered_objects();
    Camera& camera = *Camera::get_current();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectionTool::pick(objects, camera, PICK_AT));
    }
}

void BM_BareRectangleTests(benchmark::State& state) {
    prepare_view();
    const std::vector<std::shared_ptr<Object>> objects = scattered_objects();
    std::vector<const Transform*> transforms;
    for (const std::shared_ptr<Object>& object : objects) {
        transforms.push_back(object->get_component<Transform>());
    }
    Camera& camera = *Camera::get_current();
    for (auto _ : state) {
        const Transform* best = nullptr;
        float bestDepth = -3.4028235e38f;
        for (const Transform* transform : transforms) {
            const glm::vec3 position = transform->get_world_position();
            const glm::vec2 scale = transform->get_world_scale();
            const glm::vec2 centre(camera.world_to_screen(position));
            const glm::vec2 size(camera.world_to_screen_size(scale.x, scale.y, position.z));
            if (position.z > bestDepth &&
                SelectionTool::hits(PICK_AT - centre, size, transform->get_world_rotation())) {
                best = transform;
                bestDepth = position.z;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

// The left button as the window would report it.
class HeldButton : public IInputDevice {
public:
    explicit HeldButton(const bool& down) : m_down(down) {}
    bool is_key_down(int) const override { return false; }
    bool is_button_down(int button) const override { return m_down && button == GLFW_MOUSE_BUTTON_LEFT; }

private:
    const bool& m_down;
};

// The editor with the tile-map tool over a selected 256 x 256 map, half of it solid, in the game space; the
// mouse over a solid cell painted with the sheet window's tile.
class PaintScene {
public:
    PaintScene() {
        prepare_view();
        LevelEditor& editor = LevelEditor::get_instance();
        editor.add_tool("Tilemap", m_tool);
        m_tool->set_active(true);
        editor.add_window("TilemapWindow", m_sheet);
        m_sheet->set_add_colliders(true);
        editor.set_active(true);

        m_map->add_component<Transform>(glm::vec3(0.0f), glm::vec2(80.0f));
        Tilemap& tiles = *m_map->add_component<Tilemap>();
        tiles.set_size({MAP_SIDE, MAP_SIDE});
        std::mt19937 random(28);
        g_rebuildTileColliders = false;
        for (int y = 0; y < MAP_SIDE; ++y) {
            for (int x = 0; x < MAP_SIDE; ++x) {
                if (random() % 2 == 0) {
                    tiles.set_tile_texid(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0);
                    tiles.set_tile_colltype(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 1);
                }
            }
        }
        g_rebuildTileColliders = true;
        Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(false, m_map);
        editor.select_object(false, m_map);

        InputMgr& input = InputMgr::get_instance();
        input.reset();
        input.set_device(std::make_unique<HeldButton>(m_down));
        InputMgr::_cursor_enter_callback(nullptr, 1);
        InputMgr::_cursor_pos_callback(nullptr, 960.0, 540.0);
        // The first press paints the cell under the mouse; from then on the button is held over it.
        hold(true);
        frame();
        frame();
    }
    ~PaintScene() {
        hold(false);
        frame();
        LevelEditor& editor = LevelEditor::get_instance();
        editor.clear_selection();
        editor.set_active(false);
        m_tool->set_active(false);
        editor.add_window("TilemapWindow", nullptr);
        InputMgr::get_instance().reset();
        InputMgr::get_instance().set_device(nullptr);
        Engine::get_instance().m_gameSpace.shutdown();
    }

    void hold(bool down) {
        if (down && !m_down) {
            InputMgr::_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        }
        m_down = down;
    }
    // One editor frame, its input advanced at its end as in the engine.
    void frame() {
        LevelEditor::get_instance().update_frame();
        m_imgui.next_frame();
        InputMgr::get_instance().update();
    }
    size_t boxes() const { return m_map->get_component<Tilemap>()->get_collider_objects().size(); }

private:
    ImGuiFrame m_imgui;   // a frame stays open between the scene's frames
    bool m_down = false;
    std::shared_ptr<TilemapTool> m_tool = std::make_shared<TilemapTool>();
    std::shared_ptr<TilemapSpritesheetWindow> m_sheet =
        std::make_shared<TilemapSpritesheetWindow>(glm::vec2(0.0f, 430.0f), glm::vec2(300.0f, 400.0f));
    std::shared_ptr<Object> m_map = std::make_shared<Object>("Ground");
};

void paint_frames(benchmark::State& state, bool held) {
    PaintScene scene;
    if (!held) {
        scene.hold(false);
        scene.frame();
        scene.frame();
    }
    for (auto _ : state) {
        scene.frame();
    }
    state.counters["boxes"] = static_cast<double>(scene.boxes());
}

void BM_FrameHeldOverAPaintedCell(benchmark::State& state) { paint_frames(state, true); }
void BM_FrameWithoutToolInput(benchmark::State& state) { paint_frames(state, false); }

void print_ratios(const RatioReporter& reporter) {
    print_goal("pick over 10000 objects against bare rectangle tests",
               reporter.ratio("BM_Pick", "BM_BareRectangleTests"), 1.5);
    print_goal("frame held over a painted cell of a 256 x 256 map against a frame without tool input",
               reporter.ratio("BM_FrameHeldOverAPaintedCell", "BM_FrameWithoutToolInput"), 1.1);
}

} // namespace

BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRectangleTests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHeldOverAPaintedCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutToolInput)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
