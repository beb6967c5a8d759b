// GlfwInputDevice: answers the input manager's "is it down now?" from a GLFW window's current key and button
// state. Refers to the window without owning it; the window must outlive the InputMgr's use of it.
#pragma once

#include "Input/IInputDevice.h"

struct GLFWwindow;

class GlfwInputDevice : public IInputDevice {
public:
    explicit GlfwInputDevice(GLFWwindow* window) : m_window(window) {}

    bool is_key_down(int key) const override;
    bool is_button_down(int button) const override;

private:
    GLFWwindow* m_window;
};
