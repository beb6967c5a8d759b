#include "Input/GlfwInputDevice.h"

#include <GLFW/glfw3.h>

// Codes GLFW does not know (such as GLFW_KEY_UNKNOWN) are never down; asking GLFW about them only raises an error.
bool GlfwInputDevice::is_key_down(int key) const {
    return key >= GLFW_KEY_SPACE && key <= GLFW_KEY_LAST && glfwGetKey(m_window, key) == GLFW_PRESS;
}

bool GlfwInputDevice::is_button_down(int button) const {
    return button >= 0 && button <= GLFW_MOUSE_BUTTON_LAST && glfwGetMouseButton(m_window, button) == GLFW_PRESS;
}
