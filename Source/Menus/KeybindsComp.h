// KeybindsComp: turns a menu button into the rebinding button of one named action. Every update it writes its
// display name and the action's key into the SpriteText of its first child; after "changeBinding" it binds the
// next key pressed (a letter or an arrow; Escape, or any other key, ends the wait without a change; Alt+Enter
// and F11 toggle fullscreen and leave it waiting). Owned by its Object; the table it changes is Keybinds',
// saved only when a script asks.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Menus/Button.h"

#include <string>
#include <vector>

struct TrackedInput;
namespace glue {
class State;
}

class KeybindsComp : public DependentComponent<KeybindsComp, Button> {
public:
    KeybindsComp() = default;
    // Display name and action; not waiting.
    KeybindsComp(const KeybindsComp& other);
    KeybindsComp& operator=(const KeybindsComp&) = delete;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void update() override;

    void set_display_name(const std::string& name) { m_displayName = name; }
    std::string get_display_name() const { return m_displayName; }
    void set_binding(const std::string& action) { m_binding = action; }
    std::string get_binding() const { return m_binding; }
    void change_binding(bool waiting) { m_waiting = waiting; }
    bool is_waiting() const { return m_waiting; }

    // The caption: the display name and the action's key name, a one-letter name upper-cased.
    std::string label() const;
    // The key a wait binds from the frame's key list: the first PRESSED entry's code, Alt left aside, when it
    // is a letter or an arrow; -1 for none (no key pressed, or another key, which also ends the wait).
    static int key_to_bind(const std::vector<TrackedInput>& keys);
    static KeybindsComp* cast_from_component(Component* component);
    // Binds the Lua usertype "KeybindsComp" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    void _show(const std::string& text) const;

    bool m_waiting = false;
    std::string m_displayName;
    std::string m_binding;   // an action of the key-binding table, any letter case
};
