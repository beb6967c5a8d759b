// InputHooks: where the input manager's events go. The Lua environment takes the script events, the input
// logger the recorder calls and the playback query. Every hook is optional; an empty one is skipped.
// Held by the InputMgr; a hook must not throw (script errors are caught on the Lua side).
#pragma once

#include <functional>

struct InputHooks {
    // Script events. State 1 pressed, 2 held, 0 released.
    std::function<void(int key, int state)> m_keyEvent;             // from InputMgr::update, end of frame
    std::function<void(int button, int state)> m_mouseButtonEvent;  // from the callback, during polling
    std::function<void(double x, double y)> m_mouseMoveEvent;       // window pixels, during polling

    // The macro recorder: every key and mouse-button event, also while disabled (lines typed into a text field).
    std::function<void(int key, int scancode, int action)> m_recordKey;
    std::function<void(int button, int action)> m_recordMouse;

    // True while a playing macro holds this mouse button down, or playback holds this key down: the window is
    // not the only one to press them.
    std::function<bool(int button)> m_heldByPlayback;
    std::function<bool(int key)> m_keyHeldByPlayback;

    // Every key and mouse-button event from the window, also while disabled (playback lets go of a key or
    // button it holds when the real one comes up).
    std::function<void(int code, int action, bool isMouse)> m_windowEvent;
};
