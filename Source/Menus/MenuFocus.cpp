#include "Menus/MenuFocus.h"

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Graphics/Sprite.h"
#include "Input/InputMgr.h"
#include "Menus/MenuNavigation.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"

#include <GLFW/glfw3.h>

void MenuFocus::load(const WidgetJson& json) {
    json.read("Button ID", m_id);
    json.read("Next Button ID", m_nextId);
    json.read("Previous Button ID", m_previousId);
}

void MenuFocus::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) const {
    value.AddMember("Button ID", m_id, allocator);
    value.AddMember("Next Button ID", m_nextId, allocator);
    value.AddMember("Previous Button ID", m_previousId, allocator);
}

void MenuFocus::set_ids(int id, int next, int previous) {
    m_id = id;
    m_nextId = next;
    m_previousId = previous;
}

void MenuFocus::find_marker(const Object* owner) {
    Space* space = owner ? owner->get_space() : nullptr;
    const std::shared_ptr<Object> marker =
        space ? space->get_object_mgr()->find_by_name(owner->get_name() + "_HoverObj") : nullptr;
    m_marker = weak_component_of<Sprite>(marker.get());
    show_marker(false);
}

void MenuFocus::show_marker(bool shown) const { show_component(m_marker.lock().get(), shown); }

bool MenuFocus::update(bool hovered, bool pressed) {
    // Only the cursor's arrival takes the selection: a cursor resting on a widget leaves the keys free to
    // move it elsewhere.
    const bool entered = hovered && !m_wasHovered;
    m_wasHovered = hovered;
    if (!in_order()) {
        return false;
    }
    if (entered || (hovered && pressed)) {
        g_selectedButtonId = m_id;
    }
    const bool selected = g_selectedButtonId == m_id && !g_buttonNavigationHandled;
    if (!selected) {
        return false;
    }
    // The first widget of the selected ID in this update acts on the keys: one that comes later in the same
    // object list would otherwise see them again.
    g_buttonNavigationHandled = true;
    const InputMgr& input = InputMgr::get_instance();
    if (input.key_pressed(GLFW_KEY_UP)) {
        g_selectedButtonId = m_previousId;
    }
    if (input.key_pressed(GLFW_KEY_DOWN)) {
        g_selectedButtonId = m_nextId;
    }
    return true;
}
