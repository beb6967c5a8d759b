/*
 * Keeps a check box in step with the window's fullscreen mode. Each update() overwrites m_checked
 * from the window, lets m_focus settle the selection, toggles if a click or key asks for it, and
 * sets the texture last, so the sprite shows the new state in the same update. The value load()
 * reads therefore lasts only until the first update.
 */
#include "Menus/Checkbox.h"

#include "Core/ComponentRegistry.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"
#include "Scripting/Behavior.h"

#include <GLFW/glfw3.h>

namespace {
const bool s_registered = register_component<Checkbox>("Checkbox");
}

void Checkbox::load(const rapidjson::Value& value) {
    const WidgetJson json(value, *this);
    if (!json.is_object()) {
        return;
    }
    json.read("Checked", m_checked);
    json.read("Checked Texture", m_checkedTexture);
    json.read("Unchecked Texture", m_uncheckedTexture);
    m_focus.load(json);
}

void Checkbox::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Checked", m_checked, allocator);
    value.AddMember("Checked Texture", rapidjson::Value(m_checkedTexture.c_str(), allocator), allocator);
    value.AddMember("Unchecked Texture", rapidjson::Value(m_uncheckedTexture.c_str(), allocator), allocator);
    // At the default ID of -1 no IDs are written, so a box the file left out of the order stays
    // out after a save.
    if (m_focus.in_order()) {
        m_focus.save(value, allocator);
    }
}

void Checkbox::link() {
    m_transform = weak_component_of<Transform>(get_owner());
    m_sprite = weak_component_of<Sprite>(get_owner());
    m_behavior = weak_component_of<Behavior>(get_owner());
}

void Checkbox::on_enable() { m_focus.find_marker(get_owner()); }

void Checkbox::on_disable() { m_focus.drop_marker(); }

bool Checkbox::is_mouse_over() const {
    const std::shared_ptr<Transform> transform = m_transform.lock();
    return transform && ::is_mouse_over(*transform);
}

void Checkbox::update() {
    Window& window = Window::get_instance();
    // The window is the truth: fullscreen may have been toggled elsewhere, or the file saved a stale state.
    m_checked = window.is_fullscreen();
    const bool hovered = is_mouse_over();
    const bool pressed = InputMgr::get_instance().mouse_pressed(GLFW_MOUSE_BUTTON_LEFT);
    const bool selected = m_focus.update(hovered, pressed);
    m_focus.show_marker(selected);
    const WidgetKeys keys = selected ? WidgetKeys::from_input_mgr() : WidgetKeys{};
    // One test covers all the inputs, so a click and Enter in the same update toggle once: from
    // windowed, false becomes true and fullscreen is requested. Two separate toggles would cancel
    // out.
    if ((hovered && pressed) || keys.left || keys.right || keys.press) {
        m_checked = !m_checked;
        window.set_fullscreen(m_checked, true);
    }
    if (const std::shared_ptr<Sprite> sprite = m_sprite.lock()) {
        sprite->set_texture(m_checked ? m_checkedTexture : m_uncheckedTexture);
    }
}

void Checkbox::set_textures(const std::string& checked, const std::string& unchecked) {
    // The names reach the sprite at the next update, which sets the texture whether or not the
    // state changed.
    m_checkedTexture = checked;
    m_uncheckedTexture = unchecked;
}
