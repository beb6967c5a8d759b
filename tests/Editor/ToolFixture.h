// The editor tools driven like a hand would: a 1920 x 1080 window, the game camera where it starts, the input
// manager fed through its callbacks (with a fake device holding the keys and buttons), and one editor frame
// inside a Dear ImGui frame with no back end per step, at 60 frames a second.
#pragma once

#include "EditorFixture.h"
#include "ImGuiFrame.h"
#include "Input/FakeInputDevice.h"

#include "App/Engine.h"
#include "Editor/Tools/SelectionTool.h"
#include "Editor/Tools/TilemapTool.h"
#include "Graphics/Camera.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <memory>
#include <set>
#include <string>

inline void expect_near(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
        << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", " << expected.y << ")";
}

class ToolFixture : public EditorFixture {
protected:
    ToolFixture() {
        Window::get_instance()._on_framebuffer_size(1920, 1080);
        Camera& camera = *Camera::get_current();
        camera.set_pos({0.0f, 0.0f, 1.0f / std::tan(0.2617994f / 2.0f)});
        camera.set_size(glm::vec3(90.0f));
        Camera::set_all_dirty();
        InputMgr& input = InputMgr::get_instance();
        input.reset();
        input.set_device(std::make_unique<FakeInputDevice>(m_keys, m_buttons));
        InputMgr::_cursor_enter_callback(nullptr, 1);
        editor().add_tool("Select", m_select);
        editor().add_tool("Tilemap", m_tilemap);
        use("Select");
        editor().set_active(true);
        Engine::get_instance().m_hudSpace.update(1.0f / 60.0f);
    }
    ~ToolFixture() override {
        for (const auto& [name, tool] : editor().get_tools()) {
            tool->set_active(false);
        }
        editor().set_active(false);
        InputMgr::get_instance().reset();
        InputMgr::get_instance().set_device(nullptr);
        Window::get_instance()._on_framebuffer_size(0, 0);
    }

    void use(const std::string& name) {
        for (const auto& [toolName, tool] : editor().get_tools()) {
            tool->set_active(toolName == name);
        }
    }

    // The window pixel of a world point.
    static glm::vec2 pixel(glm::vec3 world) { return glm::vec2(Camera::get_current()->world_to_screen(world)); }
    static glm::vec2 pixel(float x, float y, float z = 0.0f) { return pixel(glm::vec3(x, y, z)); }
    static glm::vec2 mouse() { return InputMgr::get_instance().get_mouse_pos(); }

    // One frame with the mouse at `at`; the buttons and keys advance at its end, as in the engine.
    void frame(glm::vec2 at) {
        InputMgr::_cursor_pos_callback(nullptr, at.x, at.y);
        editor().update_frame();
        m_imgui.next_frame();
        InputMgr::get_instance().update();
    }
    void press(glm::vec2 at) {
        frame(at);
        m_buttons.insert(GLFW_MOUSE_BUTTON_LEFT);
        InputMgr::_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        frame(at);
    }
    void release(glm::vec2 at) {
        m_buttons.erase(GLFW_MOUSE_BUTTON_LEFT);
        InputMgr::get_instance().update();
        frame(at);
    }
    // Pressed at `from`, held through `steps` frames on the straight way to `to`, released there.
    void drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            frame(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        release(to);
    }
    void click(glm::vec2 at) {
        press(at);
        release(at);
    }
    void hold_key(int key) {
        m_keys.insert(key);
        InputMgr::_key_callback(nullptr, key, 0, GLFW_PRESS, 0);
        InputMgr::get_instance().update();
    }
    void let_go_key(int key) {
        m_keys.erase(key);
        InputMgr::get_instance().update();
        InputMgr::get_instance().update();
    }

    ImGuiFrame m_imgui;
    std::set<int> m_keys;
    std::set<int> m_buttons;
    std::shared_ptr<SelectionTool> m_select = std::make_shared<SelectionTool>(5);
    std::shared_ptr<TilemapTool> m_tilemap = std::make_shared<TilemapTool>();
};
