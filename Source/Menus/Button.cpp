/*
 * Turns the mouse, Enter and Space into one reaction per update and applies it to texture, marker
 * and script. update() measures hover, takes one input snapshot, lets m_focus settle the selection
 * and passes all this to choose_reaction, which reads no members; _react then acts on the result
 * only where m_state calls for a change. A script call needs a CLICK in one update and a RELEASE
 * in a later one. Until link() has filled the weak pointers, hover reads false and texture changes
 * are skipped.
 */
#include "Menus/Button.h"

#include "Core/ComponentRegistry.h"
#include "Input/InputMgr.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"

#include <GLFW/glfw3.h>

namespace {
const bool s_registered = register_component<Button>("Button");
}

ButtonInput ButtonInput::from_input_mgr() {
    const InputMgr& input = InputMgr::get_instance();
    return {input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT), input.mouse_down(GLFW_MOUSE_BUTTON_LEFT),
            input.mouse_released(GLFW_MOUSE_BUTTON_LEFT), enter_pressed_alone(input),
            input.key_released(GLFW_KEY_ENTER),          input.key_pressed(GLFW_KEY_SPACE),
            input.key_released(GLFW_KEY_SPACE)};
}

Button::Button(const Button& other)
    : DependentComponent<Button, Transform, Sprite, Behavior>(other), m_focus(other.m_focus),
      m_functionName(other.m_functionName), m_normalTexture(other.m_normalTexture),
      m_hoveredTexture(other.m_hoveredTexture), m_clickedTexture(other.m_clickedTexture) {}

void Button::load(const rapidjson::Value& value) {
    const WidgetJson json(value, *this);
    if (!json.is_object()) {
        return;
    }
    json.read("Function Name", m_functionName);
    json.read("Normal Texture", m_normalTexture);
    json.read("Hovered Texture", m_hoveredTexture);
    json.read("Clicked Texture", m_clickedTexture);
    m_focus.load(json);
}

void Button::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    // Passing the allocator makes the value copy the text, so the document does not point into a
    // member string that may change before it is written out.
    value.AddMember("Function Name", rapidjson::Value(m_functionName.c_str(), allocator), allocator);
    value.AddMember("Normal Texture", rapidjson::Value(m_normalTexture.c_str(), allocator), allocator);
    value.AddMember("Hovered Texture", rapidjson::Value(m_hoveredTexture.c_str(), allocator), allocator);
    value.AddMember("Clicked Texture", rapidjson::Value(m_clickedTexture.c_str(), allocator), allocator);
    m_focus.save(value, allocator);
}

void Button::link() {
    m_transform = weak_component_of<Transform>(get_owner());
    m_sprite = weak_component_of<Sprite>(get_owner());
    m_behavior = weak_component_of<Behavior>(get_owner());
}

void Button::on_enable() { m_focus.find_marker(get_owner()); }

void Button::on_disable() { m_focus.drop_marker(); }

bool Button::is_mouse_over() const {
    const std::shared_ptr<Transform> transform = m_transform.lock();
    return transform && ::is_mouse_over(*transform);
}

ButtonReaction Button::choose_reaction(bool hovered, bool selected, bool inOrder, const ButtonInput& input) {
    if (hovered && input.mousePressed) {
        return ButtonReaction::CLICK;
    }
    // With inOrder true, a button that is hovered but not selected still leaves. With inOrder
    // false, moving the mouse off is enough, which also ends a click without a call.
    if (!(inOrder ? selected : hovered)) {
        return ButtonReaction::LEAVE;
    }
    if (selected && (input.enterPressed || input.spacePressed)) {
        return ButtonReaction::CLICK;
    }
    if ((hovered && input.mouseReleased) || (selected && (input.enterReleased || input.spaceReleased))) {
        return ButtonReaction::RELEASE;
    }
    // Reached unhovered only by a selected button in the order: a press that slid off it gives
    // CANCEL, while Enter released in the same update has already given RELEASE above.
    if (!hovered && (input.mouseHeld || input.mouseReleased)) {
        return ButtonReaction::CANCEL;
    }
    return ButtonReaction::HOVER;
}

void Button::update() {
    const bool hovered = is_mouse_over();
    const ButtonInput input = ButtonInput::from_input_mgr();
    // Selection is decided before the keys move it, so a button selected this update acts from the next.
    const bool selected = m_focus.update(hovered, input.mousePressed);
    _react(choose_reaction(hovered, selected, m_focus.in_order(), input));
}

void Button::_react(ButtonReaction reaction) {
    switch (reaction) {
    case ButtonReaction::CLICK:
        if (m_state != CLICKED) {
            _show_texture(m_clickedTexture);
            m_state = CLICKED;
        }
        break;
    case ButtonReaction::RELEASE:
        // A release counts only after a click here: a mouse button pressed elsewhere and let go
        // over this one finds NORMAL or HOVERED and calls nothing.
        if (m_state == CLICKED) {
            _show_texture(m_hoveredTexture);
            m_focus.show_marker(true);
            m_state = HOVERED;
            const std::shared_ptr<Behavior> behavior = m_behavior.lock();
            if (behavior && !m_functionName.empty()) {
                // Runs last, with the state already HOVERED, so nothing here overwrites what the
                // script changes on the button.
                behavior->execute(m_functionName);
            }
        }
        break;
    case ButtonReaction::HOVER:
        // A press held over the button gives HOVER too; CLICKED fails this test, so the clicked
        // texture stays.
        if (m_state == NORMAL) {
            _show_texture(m_hoveredTexture);
            m_focus.show_marker(true);
            m_state = HOVERED;
        }
        break;
    case ButtonReaction::LEAVE:
        if (m_state != NORMAL) {
            _show_texture(m_normalTexture);
            m_focus.show_marker(false);
            m_state = NORMAL;
        }
        break;
    case ButtonReaction::CANCEL:
        if (m_state == CLICKED) {
            _show_texture(m_hoveredTexture);
            m_state = HOVERED;
        }
        break;
    }
}

void Button::_show_texture(const std::string& name) const {
    if (const std::shared_ptr<Sprite> sprite = m_sprite.lock()) {
        sprite->set_texture(name);
    }
}

void Button::set_textures(const std::string& normal, const std::string& hovered, const std::string& clicked) {
    // Stores names only; the sprite keeps its texture until the next change of state.
    m_normalTexture = normal;
    m_hoveredTexture = hovered;
    m_clickedTexture = clicked;
}
