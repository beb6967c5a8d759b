// 100 sliders being dragged: each update asks its script's "_Init" function for the value, finds the value
// under the cursor and tells its "_Update" function, two Lua calls through the engine; beside the same job
// written bare (the same screen mapping, the calls with the raw C API: lua_getglobal, lua_pcall) on the same
// states, in the same run. No window: the interface camera and the cursor are set by hand.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/Window.h"
#include "Input/IInputDevice.h"
#include "Input/InputMgr.h"
#include "Menus/Slider.h"
#include "RatioReporter.h"
#include "Scripting/Behavior.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SLIDERS = 100;

// The left button stays down, so every slider keeps dragging.
class HeldButton : public IInputDevice {
public:
    bool is_key_down(int) const override { return false; }
    bool is_button_down(int) const override { return true; }
};

struct Scene {
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<Slider*> sliders;
};

Scene& scene() {
    static Scene built = [] {
        Window::get_instance()._on_framebuffer_size(1920, 1080);
        Engine::create_cameras();
        Camera::set_current(1);
        InputMgr& input = InputMgr::get_instance();
        input.set_device(std::make_unique<HeldButton>());
        InputMgr::_cursor_enter_callback(nullptr, 1);
        InputMgr::_cursor_pos_callback(nullptr, 990.0, 540.0);
        InputMgr::_mouse_button_callback(nullptr, 0, 1, 0);
        Scene s;
        for (int i = 0; i < SLIDERS; ++i) {
            auto object = std::make_shared<Object>("Volume");
            object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(20.0f, 2.0f));
            Behavior& behavior = *object->add_component<Behavior>();
            behavior.init();
            behavior.tell_raw("level = 0.5 function Volume_Init() return level end "
                              "function Volume_Update(v) level = v end");
            Slider* slider = object->add_component<Slider>().get();
            slider->set_function_name("Volume");
            slider->link();
            slider->update();   // the press starts every drag
            s.sliders.push_back(slider);
            s.objects.push_back(std::move(object));
        }
        input.update();   // from here on the button is held
        return s;
    }();
    return built;
}

// What every script holds as the slider's value after a run: both sides must leave the same.
double script_level(const Scene& s) {
    lua_State* L = s.objects.front()->get_component<Behavior>()->get_state()->raw();
    lua_getglobal(L, "level");
    const double level = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return level;
}

void BM_SliderUpdates(benchmark::State& state) {
    const Scene& s = scene();
    for (auto _ : state) {
        for (Slider* slider : s.sliders) {
            slider->update();
        }
    }
    benchmark::DoNotOptimize(s.sliders.front()->get_pos());
    state.SetItemsProcessed(state.iterations() * SLIDERS * 2);
    state.counters["level"] = script_level(s);
}

// The same job written bare: each slider's place on the screen from its Transform through the camera, the
// value under the cursor, and the two calls through the raw C API on the same states.
void BM_RawLuaCalls(benchmark::State& state) {
    const Scene& s = scene();
    struct Bare {
        lua_State* L;
        const Transform* transform;
        double value;
    };
    std::vector<Bare> sliders;
    for (const std::shared_ptr<Object>& object : s.objects) {
        sliders.push_back({object->get_component<Behavior>()->get_state()->raw(), object->get_component<Transform>(),
                           0.0});
    }
    Camera& camera = *Camera::get_current();
    const float cursor = InputMgr::get_instance().get_mouse_pos().x;
    for (auto _ : state) {
        for (Bare& slider : sliders) {
            lua_State* L = slider.L;
            lua_getglobal(L, "Volume_Init");
            lua_pushnumber(L, slider.value);
            if (lua_pcall(L, 1, 1, 0) == LUA_OK) {
                slider.value = lua_tonumber(L, -1);
            }
            lua_pop(L, 1);
            const glm::vec3 position = slider.transform->get_world_position();
            const glm::vec2 scale = slider.transform->get_world_scale();
            const float centre = camera.world_to_screen(position).x;
            const float width = camera.world_to_screen_size(scale.x, scale.y, position.z).x;
            slider.value = std::clamp((cursor - centre) / width + 0.5f, 0.0f, 1.0f);
            lua_getglobal(L, "Volume_Update");
            lua_pushnumber(L, slider.value);
            if (lua_pcall(L, 1, LUA_MULTRET, 0) != LUA_OK) {
                lua_pop(L, 1);
            }
        }
    }
    benchmark::DoNotOptimize(sliders.front().value);
    state.SetItemsProcessed(state.iterations() * SLIDERS * 2);
    state.counters["level"] = script_level(s);
}

void print_ratios(const RatioReporter& r) {
    const double level = r.counter("BM_SliderUpdates/repeats:5", "level");
    const bool same = level >= 0.0 && level == r.counter("BM_RawLuaCalls/repeats:5", "level");
    print_goal(std::string("100 dragged sliders against the same drag and two calls through the raw C API") +
                   (same ? "" : " (values differ)"),
               same ? r.ratio("BM_SliderUpdates/repeats:5", "BM_RawLuaCalls/repeats:5") : 0.0, 1.5);
}

} // namespace

BENCHMARK(BM_SliderUpdates)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_RawLuaCalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
