// The menu widgets under the real window: objects in the pause space, updated with the interface camera
// (12 pixels a unit, origin at the window's centre), and input from the test's own key and button sets.
#pragma once

#include "../Input/FakeInputDevice.h"
#include "../Graphics/GLTestContext.h"

#include "Core/Log.h"
#include "Menus/MenuNavigation.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Sprite.h"
#include "Input/GlfwInputDevice.h"
#include "Input/InputMgr.h"
#include "Scripting/Behavior.h"

#include <memory>
#include <set>
#include <string>

class WidgetFixture : public gl_test::GLTest {
protected:
    void SetUp() override {
        gl_test::GLTest::SetUp();
        m_input.reset();
        m_input.set_device(std::make_unique<FakeInputDevice>(m_keys, m_buttons));
        InputMgr::_cursor_enter_callback(nullptr, 1);
        g_selectedButtonId = 0;
        g_buttonNavigationHandled = false;
        m_space.set_paused(false);
        Camera::set_current(1);
    }
    void TearDown() override {
        m_space.shutdown();
        Camera::set_current(0);
        m_input.reset();
        // The window's device again; its callbacks stay as they are (the editor's back end passes events on).
        m_input.set_device(std::make_unique<GlfwInputDevice>(Window::get_instance().get_handle()));
        gl_test::GLTest::TearDown();
    }

    // An object at (x, y) in world units with the given scale, a transform, a sprite and a script state.
    std::shared_ptr<Object> make_object(const std::string& name, glm::vec2 position, glm::vec2 scale,
                                        bool behavior = true) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(glm::vec3(position, 0.0f), scale);
        object->add_component<Sprite>();
        if (behavior) {
            object->add_component<Behavior>();
        }
        return object;
    }
    void add(const std::shared_ptr<Object>& object) { m_space.get_object_mgr()->add_object(true, object); }
    // Code run in the object's script state (its globals are what the widgets call).
    static void script(Object& object, const std::string& code) { object.get_component<Behavior>()->tell_raw(code); }
    static double number(Object& object, const std::string& global) {
        return object.get_component<Behavior>()->get_state()->get(global.c_str()).to<double>().value_or(-1.0);
    }

    // The cursor at a point in world units, as window pixels.
    void cursor_at(glm::vec2 world) {
        InputMgr::_cursor_pos_callback(nullptr, 960.0 + 12.0 * world.x, 540.0 - 12.0 * world.y);
    }
    void mouse(bool down) {
        if (down) {
            m_buttons.insert(0);
        } else {
            m_buttons.erase(0);
        }
        InputMgr::_mouse_button_callback(nullptr, 0, down ? 1 : 0, 0);
    }
    void key(int code, bool down) {
        if (down) {
            m_keys.insert(code);
        } else {
            m_keys.erase(code);
        }
        InputMgr::_key_callback(nullptr, code, 0, down ? 1 : 0, 0);
    }
    // A press and a release at a point, and the frames until the release has been seen.
    void click(glm::vec2 at) {
        cursor_at(at);
        mouse(true);
        frame();
        mouse(false);
        frame();
        frame();
    }
    // One frame: the space updates on the events given since the last, then the input advances.
    void frame() {
        m_space.update(1.0f / 60.0f);
        m_input.update();
    }

    Space& m_space = Engine::get_instance().m_pauseSpace;
    InputMgr& m_input = InputMgr::get_instance();
    std::set<int> m_keys;
    std::set<int> m_buttons;
};
