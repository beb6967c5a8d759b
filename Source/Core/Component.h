// Component: base of every piece of behaviour or data attached to an Object. The owning Object drives the life
// cycle (load, link, init, on_enable, update and the draw passes, on_disable, shutdown); copies start with no
// owner, not initialised and not enabled.
#pragma once

#include "Core/iSerializable.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

class Object;
namespace glue {
class State;
}

class Component : public iSerializable {
public:
    static constexpr int NO_DRAW_ORDER = INT_MAX;   // takes no part in that draw pass

    Component() = default;
    // The header fields are never copied: a copy belongs to nobody yet.
    Component(const Component&) : iSerializable() {}
    Component& operator=(const Component&) { return *this; }
    ~Component() override = default;

    virtual std::unique_ptr<Component> clone() const = 0;
    virtual std::shared_ptr<Component> clone_shared() const = 0;
    virtual void init() {}
    virtual void shutdown() {}
    virtual void link() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void update() {}
    virtual int get_pre_draw_order() const { return NO_DRAW_ORDER; }
    virtual void pre_draw() {}
    virtual void draw() {}
    virtual int get_post_draw_order() const { return NO_DRAW_ORDER; }
    virtual void post_draw() {}
    // Whether the class has an update or a draw of its own: the object's per-frame walks pass over the rest.
    virtual bool has_own_update() const { return true; }
    virtual bool has_own_draw() const { return true; }
    virtual int get_type_id() const = 0;
    virtual int get_group_id() const { return -1; }
    virtual bool check_dependencies(const Object& object) const;
    virtual void get_dependency_names(std::vector<std::string>& names) const;

    bool is_enabled() const { return m_enabled; }
    // Calls on_enable or on_disable only when the state changes, then records it.
    void set_enabled(bool enabled);
    bool is_initialized() const { return m_initialized; }
    // For the owning Object, which runs init and shutdown.
    void set_initialized(bool initialized) { m_initialized = initialized; }

    Object* get_owner() const { return m_owner; }
    void set_owner(Object* owner) { m_owner = owner; }

    // Binds the Lua usertype "Component" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    Object* m_owner = nullptr;
    bool m_initialized = false;
    bool m_enabled = false;
};

// What scripts hold a component by: the shared pointer of its object's map, so a handle to a removed or
// destroyed component raises instead of reading freed memory. Empty for a component of no object (a prototype
// or one being built), which the engine owns for the call. Found by argument lookup for every component type.
std::weak_ptr<const void> life_token(const Component& component);
