/*
 * Offers two window sizes, 1920x1080 and 1280x720, as choices 1 and 2, picked from a list of
 * option objects or with Left and Right. on_enable finds the options, hides the list and takes the
 * starting choice from the window's width; update() then answers keys first and the mouse second.
 * m_open and m_hidePending carry the list between updates: closing just sets these flags, and the
 * list is hidden when update() next gets past its open branch. Both ways of picking end in
 * _choose.
 */
#include "Menus/DropDownBox.h"

#include "Core/ComponentRegistry.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"
#include "Menus/Button.h"
#include "Menus/MenuNavigation.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"

#include <GLFW/glfw3.h>

namespace {

const bool s_registered = register_component<DropDownBox>("DropDownBox");

const char* const BACKGROUND = "dropdownBackground";
const char* const CURRENT = "dropdowncurr";
const char* const TEXTURE_1080 = "UI_OptionsMenu_Resolution_1920x1080";
const char* const TEXTURE_720 = "UI_OptionsMenu_Resolution_1280x720";

bool option_hovered(const std::weak_ptr<Object>& option) {
    const std::shared_ptr<Object> object = option.lock();
    const Button* button = object ? object->get_component<Button>() : nullptr;
    return button && button->is_mouse_over();
}

} // namespace

// The links are copied as they stand and point at the source's siblings until link() replaces
// them; the option pointers and m_choice are left out, and on_enable sets them.
DropDownBox::DropDownBox(const DropDownBox& other)
    : DependentComponent<DropDownBox, Transform, Sprite, Behavior>(other), m_hidePending(other.m_hidePending),
      m_open(other.m_open), m_transform(other.m_transform), m_sprite(other.m_sprite),
      m_behavior(other.m_behavior), m_option1Name(other.m_option1Name), m_option2Name(other.m_option2Name),
      m_focus(other.m_focus) {}

void DropDownBox::load(const rapidjson::Value& value) {
    const WidgetJson json(value, *this);
    if (json.is_object()) {
        m_focus.load(json);
    }
}

void DropDownBox::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    if (m_focus.in_order()) {
        m_focus.save(value, allocator);
    }
}

void DropDownBox::link() {
    m_transform = weak_component_of<Transform>(get_owner());
    m_sprite = weak_component_of<Sprite>(get_owner());
    m_behavior = weak_component_of<Behavior>(get_owner());
}

Object* DropDownBox::_find(const std::string& name) const {
    Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    return space ? space->get_object_mgr()->find_by_name(name).get() : nullptr;
}

void DropDownBox::on_enable() {
    Object* option1 = _find(m_option1Name);
    Object* option2 = _find(m_option2Name);
    m_option1 = option1 ? option1->weak_from_this() : std::weak_ptr<Object>();
    m_option2 = option2 ? option2->weak_from_this() : std::weak_ptr<Object>();
    m_focus.find_marker(get_owner());
    _show_list(false);
    m_hidePending = true;
    // A zero size makes _choose leave the window as it is and change just the choice and the shown
    // texture. Any width other than 1280 counts as choice 1.
    if (Window::get_instance().get_width() == 1280) {
        _choose(2, glm::ivec2(0), TEXTURE_720);
    } else {
        m_choice = 1;
    }
}

void DropDownBox::on_disable() { m_focus.drop_marker(); }

bool DropDownBox::is_mouse_over() const {
    const std::shared_ptr<Transform> transform = m_transform.lock();
    return transform && ::is_mouse_over(*transform);
}

void DropDownBox::update() {
    const bool pressed = InputMgr::get_instance().mouse_pressed(GLFW_MOUSE_BUTTON_LEFT);
    const bool selected = m_focus.update(is_mouse_over(), pressed);
    m_focus.show_marker(selected);
    if (selected) {
        _answer_keys();
    }
    if (m_open) {
        if (!pressed) {
            return;
        }
        // Whatever the press was on, the list goes at the next update.
        m_open = false;
        m_hidePending = true;
        if (option_hovered(m_option1) && m_choice != 1) {
            _choose(1, {1920, 1080}, TEXTURE_1080);
        }
        if (option_hovered(m_option2) && m_choice != 2) {
            _choose(2, {1280, 720}, TEXTURE_720);
        }
        // Returning here keeps the hide for the next update and stops a press on the box itself
        // from reopening the list it just closed. Pressing option 2 at choice 1 asks for 1280x720
        // now and hides the list one update later.
        return;
    }
    // Hiding must come before opening: on_enable leaves the flag set, and a press in the first
    // update would otherwise show the list and hide it again at once.
    if (m_hidePending) {
        _show_list(false);
        m_hidePending = false;
    }
    if (pressed && is_mouse_over()) {
        m_open = true;
        _show_list(true);
    }
}

void DropDownBox::_answer_keys() {
    const WidgetKeys keys = WidgetKeys::from_input_mgr();
    if (keys.left && m_choice != 1) {
        _choose(1, {1920, 1080}, TEXTURE_1080);
    }
    if (keys.right && m_choice != 2) {
        _choose(2, {1280, 720}, TEXTURE_720);
    }
    // The list goes with the selection: Up or Down leave it closed behind them.
    const bool leaving = g_selectedButtonId != m_focus.get_id();
    // A key closes the list sooner than the mouse: with m_open false, update() goes on to the
    // pending hide in the same update.
    if (m_open && (keys.press || leaving)) {
        m_open = false;
        m_hidePending = true;
    } else if (!m_open && keys.press && !leaving) {
        m_open = true;
        _show_list(true);
    }
}

void DropDownBox::_choose(int choice, glm::ivec2 size, const char* texture) {
    if (size != glm::ivec2(0)) {
        Window::get_instance().set_size(size);
    }
    m_choice = choice;
    Object* current = _find(CURRENT);
    if (Sprite* sprite = current ? current->get_component<Sprite>() : nullptr) {
        sprite->set_texture(TextureMgr::get_instance().get_texture(texture, TextureMgr::standard_params()));
    }
}

void DropDownBox::_show_list(bool shown) const {
    for (const std::weak_ptr<Object>& option : {m_option1, m_option2}) {
        // An option destroyed since on_enable is skipped; the background is looked up anew at each
        // call.
        if (const std::shared_ptr<Object> object = option.lock()) {
            show_component(object->get_component<Sprite>(), shown);
            show_component(object->get_component<Button>(), shown);
        }
    }
    Object* background = _find(BACKGROUND);
    show_component(background ? background->get_component<Sprite>() : nullptr, shown);
}
