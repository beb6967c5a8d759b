/*
 * An object owns at most one component per type, in a map ordered by type id, and drives their
 * life cycle: init, enable, update, draw, disable, shutdown. Components enter through
 * _insert_component, which also files them in the per-pass lists that update_components and draw
 * walk; the map and those lists must change together. Being given a space starts the components,
 * and losing it stops them. Archetypes and their instances point at each other with plain
 * pointers, so both sides unlink before either dies. Parent and child relations are read from
 * Transform, not stored as links here.
 */
#include "Core/Object.h"

#include "Core/CameraSeam.h"
#include "Core/ComponentRegistry.h"
#include "Core/HierarchyGeneration.h"
#include "Core/ISpaceWorld.h"
#include "Core/Log.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"

#include <algorithm>
#include <string_view>
#include <vector>

bool object_has_component_type(const Object& object, int typeId) {
    return object.has_component(typeId);
}

bool object_has_component_group(const Object& object, int groupId) {
    return object.has_component_in_group(groupId);
}

namespace {

// A component's member in the JSON form being loaded.
struct ComponentMember {
    int m_typeId;
    const rapidjson::Value* m_value;
};

// One list per thread, shared by nested loads: if an outer load has noted 3 members, a child's
// load starts at index 3, and its NotedRange cuts the list back to 3 when it ends. The outer notes
// are reached by index because a child's notes may make the vector reallocate.
std::vector<ComponentMember>& loading_members() {
    thread_local std::vector<ComponentMember> members;
    return members;
}

// One load's notes at the end of the shared list, taken off again when the load ends.
class NotedRange {
public:
    explicit NotedRange(std::vector<ComponentMember>& members) : m_members(members), m_first(members.size()) {}
    NotedRange(const NotedRange&) = delete;
    NotedRange& operator=(const NotedRange&) = delete;
    ~NotedRange() { m_members.resize(m_first); }

    // A component is read from the first member under its registered name (not under another name of the
    // same type); a repeated name adds nothing.
    void note(int typeId, std::string_view key, const rapidjson::Value& value) const {
        // A component created under another name gets no note, so load finds no member for it and
        // leaves its values as they were.
        if (key == get_type_name(typeId) && !find(typeId, m_members.size())) {
            m_members.push_back({typeId, &value});
        }
    }

    // The member noted for the type among this load's notes, which end at `last`; null when none.
    const rapidjson::Value* find(int typeId, size_t last) const {
        for (size_t i = m_first; i < last; ++i) {
            if (m_members[i].m_typeId == typeId) {
                return m_members[i].m_value;
            }
        }
        return nullptr;
    }

private:
    std::vector<ComponentMember>& m_members;
    const size_t m_first;
};

} // namespace

Object::Object(std::string name, bool isArchetype) : m_name(std::move(name)), m_isArchetype(isArchetype) {}

Object::Object(const Object& other)
    : iSerializable(), IKillable(), std::enable_shared_from_this<Object>(),
      m_name(other.m_name) {
    // A copy of an archetype becomes its instance; a copy of an instance shares that instance's
    // archetype. So if B was cloned from archetype A and C from B, both point at A. The const_cast
    // is needed because registering the copy writes to the archetype's instance list.
    m_archetype = other.m_isArchetype ? const_cast<Object*>(&other) : other.m_archetype;
    for (const auto& [id, component] : other.m_components) {
        _insert_component(component->clone_shared());
    }
    // Linking waits until all clones are in the map, so each can find its siblings whatever their
    // order.
    link_components();
    if (m_archetype) {
        m_archetype->add_instance(this);
    }
}

Object::~Object() {
    HierarchyGeneration::bump();
    // For an archetype this also clears the back pointers of its instances, which would otherwise
    // point at a destroyed object. The unlinking below is the other direction, for an instance.
    clear_components();
    if (m_archetype) {
        m_archetype->remove_instance(this);
    }
}

std::shared_ptr<Object> Object::clone() const {
    return std::make_shared<Object>(*this);
}

// Works in two stages: first every known member creates its component, then the components are
// linked, started if the object is in a space, and read in type id order. A component therefore
// finds its siblings while loading even if they come later in the JSON. Components already on the
// object are kept and read from the matching member.
void Object::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("Object '", m_name, "' is not a JSON object; it stays empty");
        return;
    }
    const auto nameMember = value.FindMember("Name");
    if (nameMember != value.MemberEnd() && nameMember->value.IsString()) {
        set_name(nameMember->value.GetString());
    }
    // One walk over the members: each component keeps the first member of its name, which it is read from
    // below, so no member is searched for again by name. The notes share one list with the loads of the
    // children this load reads, each load using its own end of it, so that no object costs an allocation.
    std::vector<ComponentMember>& members = loading_members();
    const NotedRange range(members);
    for (const auto& member : value.GetObject()) {
        const std::string_view key(member.name.GetString(), member.name.GetStringLength());
        if (key == "Name") {
            continue;
        }
        if (std::shared_ptr<Component> component = create_component(key)) {
            const int typeId = component->get_type_id();
            _insert_component(std::move(component));
            range.note(typeId, key, member.value);
        } else {
            LOG_WARNING("Unknown component '", key, "' on object: '", m_name, "' is skipped");
        }
    }
    // Fixed before any component loads, since a nested child load appends its own notes behind
    // this point.
    const size_t last = members.size();
    link_components();
    for (const auto& [id, component] : m_components) {
        if (m_space) {
            _start_component(*component, true);
        }
        // The notes are pointers into the JSON document, which has to stay unchanged until the
        // load is over.
        const rapidjson::Value* member = range.find(id, last);
        if (!member) {
            continue;
        }
        if (!member->IsObject()) {
            LOG_WARNING("Invalid/No value for '", get_type_name(id), "' on object: '", m_name, "'");
            continue;
        }
        component->load(*member);
    }
}

void Object::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Name", rapidjson::Value(m_name.c_str(), allocator), allocator);
    for (const auto& [id, component] : m_components) {
        rapidjson::Value componentValue(rapidjson::kObjectType);
        component->save(componentValue, allocator);
        // The registered type name is the key under which load looks for the component's values,
        // so what is written here is found again.
        value.AddMember(rapidjson::Value(get_type_name(id).c_str(), allocator), componentValue, allocator);
    }
}

bool Object::add_component(bool enable, std::shared_ptr<Component> component) {
    // Dependencies are checked against the components already present, so required ones have to be
    // added first. A refusal leaves the object untouched.
    if (!component || !component->check_dependencies(*this)) {
        return false;
    }
    const int typeId = component->get_type_id();
    _insert_component(std::move(component));
    if (m_space) {
        // Looked up again by id because the pointer was moved away. If the type was already
        // present, the map kept the earlier component and this reaches that one.
        _start_component(*m_components.at(typeId), enable);
    }
    link_components();
    return true;
}

bool Object::remove_component(int typeId) {
    const auto it = m_components.find(typeId);
    if (it == m_components.end()) {
        return false;
    }
    // Refuse before anything runs, so that a refused removal changes nothing at all.
    if (!_dependencies_met_without(typeId)) {
        return false;
    }
    // Holds the component past its removal from the map, as it is still used below.
    const std::shared_ptr<Component> component = it->second;
    _unregister_passes(component.get());
    _stop_component(*component);
    m_components.erase(typeId);
    component->set_owner(nullptr);
    // Siblings may have cached the removed component.
    link_components();
    return true;
}

Component* Object::get_component(int typeId) const {
    const auto it = m_components.find(typeId);
    return it == m_components.end() ? nullptr : it->second.get();
}

Component* Object::get_component_in_group(int groupId) const {
    // A negative id stands for no group and matches nothing, even components that report the same
    // value.
    if (groupId < 0) {
        return nullptr;
    }
    for (const auto& [id, component] : m_components) {
        if (component->get_group_id() == groupId) {
            return component.get();
        }
    }
    return nullptr;
}

void Object::link_components() {
    _for_each_component([](Component& component) { component.link(); });
}

void Object::stop_components() {
    _for_each_component(_stop_component);
}

void Object::clear_components() {
    // Instances are released first, while their list is intact.
    if (m_isArchetype) {
        detach_instances();
    }
    // Components stay in the map until all have stopped, so a shutdown can still look up its
    // siblings. The owner is cleared because someone else may hold the component longer than this
    // object does.
    _for_each_component([](Component& component) {
        _stop_component(component);
        component.set_owner(nullptr);
    });
    m_components.clear();
    // The draw lists hold plain pointers and must not outlive the map's entries.
    m_preDrawOrder.clear();
    m_postDrawOrder.clear();
    m_updaters.clear();
    m_drawers.clear();
}

void Object::update_components() {
    // Step by type id and hold the component: an update may add or remove components of this object.
    for (size_t i = 0; i < m_updaters.size();) {
        const int typeId = m_updaters[i].m_typeId;
        const std::shared_ptr<Component> component = m_updaters[i].m_component;
        if (component->is_enabled()) {
            component->update();
        }
        // Finds the next entry by type id, not by index. With types 2, 5 and 9, if 5 removes
        // itself the search yields index 1, which is 9. If 5 adds type 3, the search yields index
        // 3, again 9, and type 3 first runs in the next update.
        i = static_cast<size_t>(std::upper_bound(m_updaters.begin(), m_updaters.end(), typeId,
                                                 [](int id, const Updater& entry) { return id < entry.m_typeId; }) -
                                m_updaters.begin());
    }
}

// Runs three passes: pre-draw, the components' own draw in type id order, then post-draw. The
// lists are walked directly, so a draw call must not add or remove components of this object.
void Object::draw() {
    for (const auto& [order, component] : m_preDrawOrder) {
        if (component->is_enabled()) {
            component->pre_draw();
        }
    }
    for (const auto& [id, component] : m_drawers) {
        if (component->is_enabled()) {
            component->draw();
        }
    }
    for (const auto& [order, component] : m_postDrawOrder) {
        if (component->is_enabled()) {
            component->post_draw();
        }
    }
}

// With enable false the components are initialized but not switched on. Going straight from one
// space to another does not repeat init, because _start_component skips initialized components.
void Object::set_space(Space* space, bool enable) {
    if (space == m_space) {
        return;
    }
    m_space = space;
    HierarchyGeneration::bump();
    if (space) {
        _for_each_component([enable](Component& component) { _start_component(component, enable); });
        link_components();
    } else {
        stop_components();
    }
}

void Object::destroy() {
    if (m_releasePending) {
        return;
    }
    if (m_updating) {
        // An object in the middle of its update only records the request, so its components are
        // not torn down while one of them is running.
        m_destroyRequested = 1;
        return;
    }
    if (m_space) {
        m_space->get_object_mgr()->destroy_object(*this);
    } else {
        // Without a space no object manager is involved, so only the components are torn down.
        clear_components();
    }
}

void Object::move_to_space(Space* target) {
    if (!target || target == m_space || !m_space || m_releasePending) {
        return;
    }
    Space* const source = m_space;
    // The shared pointer keeps the object alive between leaving the source's manager and joining
    // the target's. An object its manager does not know is not moved.
    const std::shared_ptr<Object> self = source->get_object_mgr()->find_object(this);
    if (!self) {
        return;
    }
    if (m_updating) {
        m_destroyRequested = 1;
    } else {
        source->get_object_mgr()->remove_object(false, self);
    }
    if (Transform* transform = get_component<Transform>()) {
        glm::vec3 position = transform->get_world_position();
        glm::vec2 scale = transform->get_world_scale();
        // The hook is optional and may change position and scale in place; without it the world
        // pose carries over unchanged.
        if (const auto& carry = get_camera_seam().m_carryPose) {
            carry(*source, *target, position, scale);
        }
        transform->set_world_position(position);
        transform->set_world_scale(scale);
    }
    target->get_object_mgr()->add_object(true, self);
    // Its components stay enabled across the move, so on_enable does not run again: its colliders join the
    // target's collision world here, leaving the old one.
    target->get_world().add_object(*this);
}

// Leaves the old archetype's instance list before joining the new one, so the object is listed
// with one archetype at a time. Null only unlinks, and an object cannot become its own archetype.
void Object::set_archetype(Object* archetype) {
    if (m_archetype == archetype || archetype == this) {
        return;
    }
    if (m_archetype) {
        m_archetype->remove_instance(this);
    }
    m_archetype = archetype;
    if (m_archetype) {
        m_archetype->add_instance(this);
    }
}

void Object::add_instance(Object* instance) {
    m_instances.push_back(instance);
}

void Object::remove_instance(Object* instance) {
    std::erase(m_instances, instance);
}

void Object::detach_instances() {
    for (Object* instance : m_instances) {
        // The pointer is cleared directly: set_archetype would call remove_instance and shrink the
        // list during this loop.
        instance->m_archetype = nullptr;
    }
    m_instances.clear();
}

void Object::set_parent(Object* parent, bool keepWorld) {
    Transform* transform = get_component<Transform>();
    if (!transform) {
        return;
    }
    std::weak_ptr<Transform> parentTransform;
    if (parent) {
        // Taken from the map rather than get_component, because a weak pointer needs the shared
        // one. A parent without a Transform leaves it empty, which has the same effect as a null
        // parent.
        const auto it = parent->m_components.find(Transform::static_type_id());
        if (it != parent->m_components.end()) {
            parentTransform = std::static_pointer_cast<Transform>(it->second);
        }
    }
    transform->set_parent(parentTransform, keepWorld);
}

Object* Object::get_parent() const {
    const Transform* transform = get_component<Transform>();
    const Transform* parent = transform ? transform->get_parent() : nullptr;
    return parent ? parent->get_owner() : nullptr;
}

std::vector<Object*> Object::get_children() const {
    std::vector<Object*> children;
    if (const Transform* transform = get_component<Transform>()) {
        for (const Transform* child : transform->get_children()) {
            if (Object* owner = child->get_owner()) {
                children.push_back(owner);
            }
        }
    }
    return children;
}

void Object::set_name(std::string name) {
    m_name = std::move(name);
    HierarchyGeneration::bump();
}

// Adds shared ownership, so the child lives at least as long as its entry in this list.
void Object::hold_child(std::shared_ptr<Object> child) {
    m_heldChildren.push_back(std::move(child));
}

void Object::_insert_component(std::shared_ptr<Component> component) {
    // The type id is read before emplace takes the pointer over. An existing component of the type
    // wins, and the new one is neither filed in the passes nor given an owner.
    const auto [it, inserted] = m_components.emplace(component->get_type_id(), std::move(component));
    if (inserted) {
        _register_passes(it->second);
        it->second->set_owner(this);
    }
}

// Orders and capabilities are asked once, on insertion, and before the component has an owner, so
// these queries must not rely on one.
void Object::_register_passes(const std::shared_ptr<Component>& component) {
    if (const int order = component->get_pre_draw_order(); order != Component::NO_DRAW_ORDER) {
        m_preDrawOrder.emplace(order, component.get());
    }
    if (const int order = component->get_post_draw_order(); order != Component::NO_DRAW_ORDER) {
        m_postDrawOrder.emplace(order, component.get());
    }
    const int typeId = component->get_type_id();
    if (component->has_own_update()) {
        // Inserting before the first larger id keeps the list sorted, which the binary search in
        // update_components depends on.
        const auto at = std::find_if(m_updaters.begin(), m_updaters.end(),
                                     [typeId](const Updater& entry) { return entry.m_typeId > typeId; });
        m_updaters.insert(at, {typeId, component});
    }
    if (component->has_own_draw()) {
        const auto at = std::find_if(m_drawers.begin(), m_drawers.end(),
                                     [typeId](const auto& entry) { return entry.first > typeId; });
        m_drawers.insert(at, {typeId, component.get()});
    }
}

void Object::_unregister_passes(const Component* component) {
    // By value, not by key: a component's draw order may have changed since it was entered.
    const auto isComponent = [component](const auto& entry) { return entry.second == component; };
    std::erase_if(m_preDrawOrder, isComponent);
    std::erase_if(m_postDrawOrder, isComponent);
    std::erase_if(m_drawers, isComponent);
    std::erase_if(m_updaters, [component](const Updater& entry) { return entry.m_component.get() == component; });
}

template <class Function>
void Object::_for_each_component(Function function) {
    // Step by key and hold the component: a life-cycle call may add or remove components of this object.
    for (auto it = m_components.begin(); it != m_components.end();) {
        const int typeId = it->first;
        const std::shared_ptr<Component> component = it->second;
        function(*component);
        // A component removed by the call does no harm, since the search needs only its id. One
        // added with a larger id is still visited in this walk, one with a smaller id is not.
        it = m_components.upper_bound(typeId);
    }
}

// Init runs once and always before enabling. Passing enable as false leaves the enabled state
// alone; it does not switch the component off.
void Object::_start_component(Component& component, bool enable) {
    if (!component.is_initialized()) {
        component.init();
        component.set_initialized(true);
    }
    if (enable) {
        component.set_enabled(true);
    }
}

// Mirrors the start in reverse: disabled first, then shut down. Clearing the flag lets a later
// start run init again.
void Object::_stop_component(Component& component) {
    component.set_enabled(false);
    if (component.is_initialized()) {
        component.shutdown();
        component.set_initialized(false);
    }
}

// Asks every other component to check its dependencies while the entry is missing. If type 7 needs
// type 4, testing 4 makes the check of 7 fail and the result is false. Moving the map node out and
// back avoids copying or destroying the component.
bool Object::_dependencies_met_without(int typeId) {
    // Dependency checks read only the map, so taking the entry out for the test and putting it back is
    // invisible to the components.
    auto node = m_components.extract(typeId);
    bool met = true;
    for (const auto& [id, component] : m_components) {
        if (!component->check_dependencies(*this)) {
            met = false;
            break;
        }
    }
    m_components.insert(std::move(node));
    return met;
}

void Object::_make_archetype() {
    // The object first leaves the instance list of its own archetype. Once the flag is set, copies
    // link to this object and clear_components detaches them.
    set_archetype(nullptr);
    m_isArchetype = true;
    m_instances.clear();
}
