// IInputDevice: the one question the input manager asks of the window, "is this key or mouse button down now?".
// In the game the window answers it (GlfwInputDevice); tests answer it themselves. Owned by the InputMgr.
#pragma once

class IInputDevice {
public:
    virtual ~IInputDevice() = default;

    virtual bool is_key_down(int key) const = 0;          // GLFW key code
    virtual bool is_button_down(int button) const = 0;    // GLFW mouse-button number
};
