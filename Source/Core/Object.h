// Object: a named game object holding at most one component per type, living in at most one Space. It drives
// its components' life cycle, orders their drawing, reads and writes its JSON form and links archetypes with
// their instances. Owned through shared pointers (its space's ObjectMgr, archetype maps, editor commands);
// anything else keeps a weak reference (weak_from_this).
#pragma once

#include "Core/Component.h"
#include "Core/ComponentTemplates.h"
#include "Core/IKillable.h"
#include "Core/iSerializable.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ObjectMgr;
class Space;
namespace glue {
class State;
}

class Object : public iSerializable, public IKillable, public std::enable_shared_from_this<Object> {
public:
    using ComponentMap = std::map<int, std::shared_ptr<Component>>; // by type id
    using DrawOrderMap = std::multimap<int, Component*>;            // by draw order, then insertion

    explicit Object(std::string name, bool isArchetype = false);
    // A copy is no archetype and in no space; it is an instance of the source (or of the source's archetype)
    // and gets clones of every component. Saved children are not copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    ~Object() override;
    std::shared_ptr<Object> clone() const;

    // JSON form: "Name" and one member per component, named by the component's registered name.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;

    // Components. Lookups of an absent component return null.
    bool add_component(bool enable, std::shared_ptr<Component> component); // false: dependencies missing
    template <class T, class... Args>
    std::shared_ptr<T> add_component(Args&&... args); // the object's T, empty when dependencies are missing
    bool remove_component(int typeId); // false (and nothing changed) when another component needs it
    Component* get_component(int typeId) const;
    Component* get_component_in_group(int groupId) const; // first member of the group in type-id order
    bool has_component(int typeId) const { return get_component(typeId) != nullptr; }
    bool has_component_in_group(int groupId) const { return get_component_in_group(groupId) != nullptr; }
    template <class T>
    T* get_component() const;
    template <class T>
    bool has_component() const {
        return get_component<T>() != nullptr;
    }
    const ComponentMap& get_components() const { return m_components; }
    void link_components();
    void stop_components();  // disable and shut down, keeping the components
    void clear_components(); // stop, disown and drop every component (an archetype first detaches instances)

    // Run by the object manager: every enabled component's update, in type-id order. Components added or
    // removed meanwhile are met or skipped by their place in the map.
    void update_components();
    // Whether any component has an update of its own (else an update pass has nothing to run here).
    bool has_updaters() const { return !m_updaters.empty(); }
    // Pre-draw pass, draw pass (type-id order) and post-draw pass over the enabled components.
    void draw();

    // Space membership: joining initialises (and, when asked, enables) every component; leaving stops them.
    void set_space(Space* space, bool enable);
    Space* get_space() const { return m_space; }
    // While the object updates, only marks it; otherwise it leaves its space's list at once and is cleared
    // and freed at the space's next safe point, so a script still running inside it is not pulled away.
    void destroy();
    // Moves the object into `target`, keeping its place and size on screen (through the camera seam).
    void move_to_space(Space* target);
    bool is_updating() const { return m_updating; }
    bool is_destroy_requested() const { return m_destroyRequested != 0; }
    bool is_release_pending() const { return m_releasePending; }

    // Archetypes and their instances.
    bool is_archetype() const { return m_isArchetype; }
    Object* get_archetype() const { return m_archetype; }
    // Makes this object an instance of `archetype` (null: of none), keeping both sides' links in step.
    void set_archetype(Object* archetype);
    void add_instance(Object* instance);
    void remove_instance(Object* instance);
    void detach_instances();
    std::vector<Object*> get_instances() const { return m_instances; }

    // Hierarchy, through the object's Transform.
    void set_parent(Object* parent, bool keepWorld);
    Object* get_parent() const;                // null without a Transform or parent
    std::vector<Object*> get_children() const; // owners of the saved children
    // Keeps a child that no object manager holds (loaded under an archetype or outside any space).
    void hold_child(std::shared_ptr<Object> child);
    const std::vector<std::shared_ptr<Object>>& get_held_children() const { return m_heldChildren; }

    const std::string& get_name() const { return m_name; }
    void set_name(std::string name);

    // Binds the Lua usertype "Object" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    friend class ObjectMgr;

    void _insert_component(std::shared_ptr<Component> component);
    // The draw orders and the flat lists of the per-frame walks.
    void _register_passes(const std::shared_ptr<Component>& component);
    void _unregister_passes(const Component* component);
    template <class Function>
    void _for_each_component(Function function);
    static void _start_component(Component& component, bool enable);
    static void _stop_component(Component& component);
    bool _dependencies_met_without(int typeId);
    void _make_archetype();

    std::string m_name;            // not unique
    Space* m_space = nullptr;      // the space the object is live in
    bool m_updating = false;       // its components' updates run now
    int m_destroyRequested = 0;    // destroyed or moved while updating: the manager finishes it
    bool m_releasePending = false; // out of its space's list, waiting for the safe point
    bool m_isArchetype = false;
    Object* m_archetype = nullptr;    // an instance: its archetype, which lists it in m_instances
    std::vector<Object*> m_instances; // an archetype: its instances, which point back
    ComponentMap m_components;
    DrawOrderMap m_preDrawOrder;
    DrawOrderMap m_postDrawOrder;
    // The components with an update or a draw of their own, by type id as in the map: a frame walks these, not
    // the map. The update list holds its components, since an update may remove one.
    struct Updater {
        int m_typeId;
        std::shared_ptr<Component> m_component;
    };
    std::vector<Updater> m_updaters;
    std::vector<std::pair<int, Component*>> m_drawers;
    std::vector<std::shared_ptr<Object>> m_heldChildren;
};

template <class T, class... Args>
std::shared_ptr<T> Object::add_component(Args&&... args) {
    if (!add_component(true, std::make_shared<T>(std::forward<Args>(args)...))) {
        return nullptr;
    }
    const auto it = m_components.find(T::static_type_id());
    return it == m_components.end() ? nullptr : std::static_pointer_cast<T>(it->second);
}

template <class T>
T* Object::get_component() const {
    if constexpr (IsComponentGroup<T>) {
        // Group members are found by what they are, not by one id.
        for (const auto& [id, component] : m_components) {
            if (T* member = dynamic_cast<T*>(component.get())) {
                return member;
            }
        }
        return nullptr;
    } else {
        return static_cast<T*>(get_component(T::static_type_id()));
    }
}
