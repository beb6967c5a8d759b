// IInputInjector: where macro playback sends its keys and clicks so that they come back through the window's
// callbacks like real input. Each call answers whether the event was injected. Owned by the InputLogger.
#pragma once

class IInputInjector {
public:
    virtual ~IInputInjector() = default;

    // GLFW key code; action 0 release, 1 press, 2 repeat.
    virtual bool inject_key(int key, int action) = 0;
    // GLFW button number; action 0 release, 1 press; the cursor at (x, y) in window pixels.
    virtual bool inject_mouse(int button, int action, float x, float y) = 0;
};
