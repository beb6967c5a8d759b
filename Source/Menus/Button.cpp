#include "Menus/Button.h"

#include "Core/ComponentRegistry.h"
#include "Menus/MenuNavigation.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Input/InputMgr.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"

#include <GLFW/glfw3.h>

namespace {
const bool s_registered = register_component<Button>("Button");
}

ButtonInput ButtonInput::from_input_mgr() {
    const InputMgr& input = InputMgr::get_instance();
    return {input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT), input.mouse_released(GLFW_MOUSE_BUTTON_LEFT),
            input.key_pressed(GLFW_KEY_ENTER),           input.key_released(GLFW_KEY_ENTER),
            input.key_pressed(GLFW_KEY_SPACE),           input.key_released(GLFW_KEY_SPACE)};
}

Button::Button(const Button& other)
    : DependentComponent<Button, Transform, Sprite, Behavior>(other), m_buttonId(other.m_buttonId),
      m_nextButtonId(other.m_nextButtonId), m_previousButtonId(other.m_previousButtonId),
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
    json.read("Button ID", m_buttonId);
    json.read("Next Button ID", m_nextButtonId);
    json.read("Previous Button ID", m_previousButtonId);
}

void Button::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Function Name", rapidjson::Value(m_functionName.c_str(), allocator), allocator);
    value.AddMember("Normal Texture", rapidjson::Value(m_normalTexture.c_str(), allocator), allocator);
    value.AddMember("Hovered Texture", rapidjson::Value(m_hoveredTexture.c_str(), allocator), allocator);
    value.AddMember("Clicked Texture", rapidjson::Value(m_clickedTexture.c_str(), allocator), allocator);
    value.AddMember("Button ID", m_buttonId, allocator);
    value.AddMember("Next Button ID", m_nextButtonId, allocator);
    value.AddMember("Previous Button ID", m_previousButtonId, allocator);
}

void Button::link() {
    m_transform = weak_component_of<Transform>(get_owner());
    m_sprite = weak_component_of<Sprite>(get_owner());
    m_behavior = weak_component_of<Behavior>(get_owner());
}

void Button::on_enable() {
    if (m_hoverObjectName.empty() && get_owner()) {
        m_hoverObjectName = get_owner()->get_name() + "_HoverObj";
    }
    Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    const std::shared_ptr<Object> hover = space ? space->get_object_mgr()->find_by_name(m_hoverObjectName) : nullptr;
    m_hoverSprite = weak_component_of<Sprite>(hover.get());
    show_component(m_hoverSprite.lock().get(), false);
}

void Button::on_disable() { m_hoverSprite.reset(); }

bool Button::is_mouse_over() const {
    const std::shared_ptr<Transform> transform = m_transform.lock();
    return transform && ::is_mouse_over(*transform);
}

ButtonReaction Button::choose_reaction(bool hovered, bool selected, bool keyboardMode, const ButtonInput& input) {
    if (hovered && input.mousePressed) {
        return ButtonReaction::CLICK;
    }
    if (!hovered && !(keyboardMode && selected)) {
        return ButtonReaction::LEAVE;
    }
    if (selected && (input.enterPressed || input.spacePressed)) {
        return ButtonReaction::CLICK;
    }
    if ((hovered && input.mouseReleased) || (selected && (input.enterReleased || input.spaceReleased))) {
        return ButtonReaction::RELEASE;
    }
    return ButtonReaction::HOVER;
}

void Button::update() {
    // Selection is decided before anything moves it, so a button selected this update acts from the next.
    const bool selected = g_selectedButtonId == m_buttonId && !g_buttonNavigationHandled;
    _react(choose_reaction(is_mouse_over(), selected, g_buttonKeyboardMode, ButtonInput::from_input_mgr()));
    if (selected) {
        _navigate();
    }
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
        if (m_state == CLICKED) {
            _show_texture(m_hoveredTexture);
            _show_hover(true);
            m_state = HOVERED;
            const std::shared_ptr<Behavior> behavior = m_behavior.lock();
            if (behavior && !m_functionName.empty()) {
                behavior->execute(m_functionName);
            }
        }
        break;
    case ButtonReaction::HOVER:
        if (m_state == NORMAL) {
            _show_texture(m_hoveredTexture);
            _show_hover(true);
            m_state = HOVERED;
        }
        break;
    case ButtonReaction::LEAVE:
        if (m_state != NORMAL) {
            _show_texture(m_normalTexture);
            _show_hover(false);
            m_state = NORMAL;
        }
        break;
    }
}

void Button::_navigate() {
    const InputMgr& input = InputMgr::get_instance();
    g_buttonNavigationHandled = true;
    if (input.key_pressed(GLFW_KEY_UP)) {
        g_buttonKeyboardMode = true;
        g_selectedButtonId = m_previousButtonId;
    }
    if (input.key_pressed(GLFW_KEY_DOWN)) {
        g_buttonKeyboardMode = true;
        g_selectedButtonId = m_nextButtonId;
    }
    // Moving the mouse ends keyboard mode, even in the update an arrow key was pressed.
    const glm::vec2 cursor = input.get_mouse_pos();
    if (cursor != g_lastMousePosition) {
        g_buttonKeyboardMode = false;
        g_lastMousePosition = cursor;
    }
}

void Button::_show_texture(const std::string& name) const {
    if (const std::shared_ptr<Sprite> sprite = m_sprite.lock()) {
        sprite->set_texture(name);
    }
}

void Button::_show_hover(bool shown) const { show_component(m_hoverSprite.lock().get(), shown); }

void Button::set_textures(const std::string& normal, const std::string& hovered, const std::string& clicked) {
    m_normalTexture = normal;
    m_hoveredTexture = hovered;
    m_clickedTexture = clicked;
}
