// MenuFocus: a menu widget's place in the one selection that the keyboard and the mouse share. Each widget has
// an ID and the IDs above and below it: Up and Down move the process-wide selection between them, and the
// cursor entering a widget, or a press on it, selects that one. A widget with a negative ID stays out of that
// order (the drop-down's options): the mouse alone lights it. The selected widget shows its marker, the object
// "<owner>_HoverObj" of its space, when there is one. Owned by its widget; the marker is held weakly.
#pragma once

#include <rapidjson/document.h>

#include <memory>

class Object;
class Sprite;
class WidgetJson;

class MenuFocus {
public:
    explicit MenuFocus(int id) : m_id(id), m_nextId(id), m_previousId(id) {}
    // IDs only: the marker is found again on enable.
    MenuFocus(const MenuFocus& other) : m_id(other.m_id), m_nextId(other.m_nextId), m_previousId(other.m_previousId) {}
    MenuFocus& operator=(const MenuFocus&) = delete;

    // "Button ID", "Next Button ID", "Previous Button ID".
    void load(const WidgetJson& json);
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) const;

    // The marker of the owner's space, hidden until the widget is selected.
    void find_marker(const Object* owner);
    void drop_marker() { m_marker.reset(); }
    void show_marker(bool shown) const;
    const Sprite* get_marker() const { return m_marker.lock().get(); }

    // Once per update: whether the widget holds the selection in this space update, decided before Up or
    // Down move it on. `pressed`: the left mouse button went down this frame.
    bool update(bool hovered, bool pressed);
    bool in_order() const { return m_id >= 0; }

    void set_ids(int id, int next, int previous);
    int get_id() const { return m_id; }
    int get_next_id() const { return m_nextId; }
    int get_previous_id() const { return m_previousId; }
    void set_id(int id) { m_id = id; }
    void set_next_id(int id) { m_nextId = id; }
    void set_previous_id(int id) { m_previousId = id; }

private:
    int m_id;
    int m_nextId;       // selected by Down
    int m_previousId;   // selected by Up
    bool m_wasHovered = false;
    std::weak_ptr<Sprite> m_marker;
};
