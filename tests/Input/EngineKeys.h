// The engine's real frame with the keyboard in the test's hands: the input manager answers from the test's key
// set, and a key goes down or up during the next frame's event polling, as the window would report it. The
// window's own device comes back afterwards.
#pragma once

#include "FakeInputDevice.h"
#include "Graphics/GLTestContext.h"

#include "Input/GlfwInputDevice.h"
#include "Input/InputMgr.h"

#include <memory>
#include <set>

class EngineKeysGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        gl_test::GLTest::SetUp();
        m_input.reset();
        m_input.set_device(std::make_unique<FakeInputDevice>(m_down));
    }
    void TearDown() override {
        m_input.reset();
        // The window's device again; its callbacks stay as they are (the editor's back end passes events on).
        m_input.set_device(std::make_unique<GlfwInputDevice>(Window::get_instance().get_handle()));
        gl_test::GLTest::TearDown();
    }

    void key(int code, bool down) {
        if (down) {
            m_down.insert(code);
        } else {
            m_down.erase(code);
        }
        InputMgr::_key_callback(nullptr, code, 0, down ? 1 : 0, 0);
    }

    Engine& m_engine = Engine::get_instance();
    InputMgr& m_input = InputMgr::get_instance();
    std::set<int> m_down;
};
