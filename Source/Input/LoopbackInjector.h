// LoopbackInjector: input injection that never leaves the program. What playback injects is queued and, right
// after the engine's next event polling, handed to the window's own input callbacks (the editor's Dear ImGui
// back end and the input manager, in the order real events take), with the character a printable key types,
// so it reaches no other program, nor the system's cursor, even when the game has lost the focus. Like an operating system it keeps the keys and buttons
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

    // Delivers the queue in injection order: a key with its scan code, then the character it types (a US
    // layout; Shift as playback holds it); a click as cursor entry (when the cursor is outside), its position,
    // then the button.
    void deliver();
    // A key or button event from the window: a real release lets go of what the injector held.
    void on_window_event(int code, int action, bool isMouse);

    bool is_key_held(int key) const { return m_heldKeys.count(key) > 0; }
    bool is_button_held(int button) const { return m_heldButtons.count(button) > 0; }
    // True while deliver runs: what arrives then is injected, not the user's.
    bool is_delivering() const { return m_delivering; }

    // Releases of every key and button still held, queued behind the rest: a macro that ends, or is stopped,
    // leaves nothing down.
    void release_all();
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
    int _mods() const;

    std::vector<Injected> m_queue;
    std::set<int> m_heldKeys;
    std::set<int> m_heldButtons;
    float m_lastClickX = 0.0f;   // window pixels of the last delivered click
    float m_lastClickY = 0.0f;
    bool m_delivering = false;
};
