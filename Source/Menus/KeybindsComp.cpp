#include "Menus/KeybindsComp.h"

#include "Core/ComponentRegistry.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/SpriteText.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cctype>

namespace {

const bool s_registered = register_component<KeybindsComp>("KeybindsComp");

bool is_arrow(int key) { return key >= GLFW_KEY_RIGHT && key <= GLFW_KEY_UP; }

// Alt is half of the fullscreen hot key: pressed on its own it neither binds nor ends the wait.
bool counts(const TrackedInput& key) {
    return key.state == PRESSED && key.code != GLFW_KEY_LEFT_ALT && key.code != GLFW_KEY_RIGHT_ALT;
}

} // namespace

KeybindsComp::KeybindsComp(const KeybindsComp& other)
    : DependentComponent<KeybindsComp, Button>(other), m_displayName(other.m_displayName),
      m_binding(other.m_binding) {}

void KeybindsComp::load(const rapidjson::Value& value) {
    const WidgetJson json(value, *this);
    if (!json.is_object()) {
        return;
    }
    json.read("Binding", m_binding);
    json.read("DisplayName", m_displayName);
}

void KeybindsComp::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Binding", rapidjson::Value(m_binding.c_str(), allocator), allocator);
    value.AddMember("DisplayName", rapidjson::Value(m_displayName.c_str(), allocator), allocator);
}

std::string KeybindsComp::label() const {
    // A letter's name is the layout's lower-case character; the others ("Up", "Space") read as they stand.
    std::string name = Keybinds::get_key_name(m_binding);
    if (name.size() == 1) {
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return m_displayName + name;
}

int KeybindsComp::key_to_bind(const std::vector<TrackedInput>& keys) {
    for (const TrackedInput& key : keys) {
        if (!counts(key)) {
            continue;
        }
        // That entry's own code: the last key event of the frame may be another key's release or repeat.
        const int code = key.code;
        const bool letter = code >= 0 && code <= 254 && std::isalpha(code);
        return letter || is_arrow(code) ? code : -1;
    }
    return -1;
}

void KeybindsComp::update() {
    _show(label());
    if (!m_waiting) {
        return;
    }
    _show(m_displayName);
    const InputMgr& input = InputMgr::get_instance();
    // The fullscreen hot key is the engine's alone: the wait goes on through it.
    if (fullscreen_key_pressed(input)) {
        return;
    }
    if (input.key_pressed(GLFW_KEY_ESCAPE)) {
        m_waiting = false;
    }
    const std::vector<TrackedInput>& keys = input.get_keys();
    if (std::none_of(keys.begin(), keys.end(), counts) || input.is_disabled()) {
        return;
    }
    if (const int key = key_to_bind(keys); key >= 0) {
        Keybinds::set_key(m_binding, key);
    }
    m_waiting = false;
}

void KeybindsComp::_show(const std::string& text) const {
    const Transform* transform = get_owner() ? get_owner()->get_component<Transform>() : nullptr;
    if (!transform || transform->get_children().empty()) {
        return;
    }
    // Without a caption object there is nowhere to show the label; the rebinding still works.
    const Object* caption = transform->get_children().front()->get_owner();
    if (SpriteText* text_ = caption ? caption->get_component<SpriteText>() : nullptr) {
        text_->set_text(text);
    }
}

KeybindsComp* KeybindsComp::cast_from_component(Component* component) {
    return dynamic_cast<KeybindsComp*>(component);
}
