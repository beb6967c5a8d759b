// LoopbackInjector: input injection that never leaves the program. What playback injects is queued and, right
// after the engine's next event polling, handed to the input manager's own window callbacks, so it reaches no
// other program even when the game has lost the focus. Like an operating system it keeps the keys and buttons
// it pressed down until their injected release, or a real release of the same key or button.
// Owned by the InputLogger; main thread only.
#pragma once

#include "Input/IInputInjector.h"

#include <set>
#include <vector>

class LoopbackInjector : public IInputInjector {
public:
    // False for a code outside GLFW's key range or an action other than 0, 1 or 2.
    bool inject_key(int key, int action) override;
    // Button 0 arrives as the left button, any other as the right one (1). False for an action other than 0, 1.
    bool inject_mouse(int button, int action, float x, float y) override;

    // Delivers the queue in injection order: a key with its scan code; a click as cursor entry (when the
    // cursor is outside), its position, then the button.
    void deliver();
    // A key or button event from the window: a real release lets go of what the injector held.
    void on_window_event(int code, int action, bool isMouse);

    bool is_key_held(int key) const { return m_heldKeys.count(key) > 0; }
    bool is_button_held(int button) const { return m_heldButtons.count(button) > 0; }
    // True while deliver runs: what arrives then is injected, not the user's.
    bool is_delivering() const { return m_delivering; }

    // Nothing queued or held (tests).
    void reset();

private:
    struct Injected {
        bool isMouse = false;
        int code = 0;     // key code, or the delivered button (0 or 1)
        int action = 0;
        float x = 0.0f;   // window pixels; clicks only
        float y = 0.0f;
    };

    void _deliver_key(const Injected& event);
    void _deliver_click(const Injected& event);
    static int _scancode(int key);

    std::vector<Injected> m_queue;
    std::set<int> m_heldKeys;
    std::set<int> m_heldButtons;
    bool m_delivering = false;
};
