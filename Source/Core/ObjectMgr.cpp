#include "Core/ObjectMgr.h"

#include "Core/HierarchyGeneration.h"
#include "Core/ISpaceWorld.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Core/Log.h"
#include "Core/Transform.h"

#include "LuaGlue/Watchdog.h"

#include <algorithm>
#include <utility>

void ObjectMgr::report_skipped_finalizers(int skipped) {
    const double seconds = static_cast<double>(glue::Watchdog::get_limit().count()) / 1000.0;
    LOG_ERROR("The finalizers of closing scripts ran into the limit of ", seconds, " s for them all: ", skipped,
              " script states closed without running theirs");
}

ObjectMgr::ObjectMgr(Space* owner) : m_space(owner) {}

ObjectMgr::~ObjectMgr() {
    release_all();
}

void ObjectMgr::add_object(bool enable, std::shared_ptr<Object> object) {
    const auto at = std::upper_bound(m_objects.begin(), m_objects.end(), object, _is_before);
    Object& added = **m_objects.insert(at, object);
    m_keys.clear();
    HierarchyGeneration::bump();
    added.set_space(m_space, enable);
}

void ObjectMgr::append_object(bool enable, std::shared_ptr<Object> object) {
    m_objects.push_back(object);
    HierarchyGeneration::bump();
    object->set_space(m_space, enable);
}

void ObjectMgr::reserve(size_t count) {
    m_objects.reserve(m_objects.size() + count);
    m_keys.reserve(m_objects.size() + count);
}

void ObjectMgr::remove_object(bool stopComponents, const std::shared_ptr<Object>& object) {
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) {
        return;
    }
    if (stopComponents) {
        object->stop_components();
    }
    object->m_space = nullptr;
    _drop_colliders(*object);
    std::erase(m_objects, object);
    m_keys.clear();
    HierarchyGeneration::bump();
}

std::shared_ptr<Object> ObjectMgr::find_object(const Object* object) const {
    const auto it =
        std::find_if(m_objects.begin(), m_objects.end(),
                     [object](const std::shared_ptr<Object>& entry) { return entry.get() == object; });
    return it == m_objects.end() ? nullptr : *it;
}

void ObjectMgr::update() {
    m_walking = true;
    for (size_t i = 0; i < m_objects.size();) {
        // Nothing of an object without updates runs, so nothing can take it out of the list or destroy it.
        if (!m_objects[i]->has_updaters()) {
            m_objects[i]->m_destroyRequested = 0;
            ++i;
            continue;
        }
        // Held for its whole pass: its own update may take it out of the list.
        const std::shared_ptr<Object> object = m_objects[i];
        object->m_destroyRequested = 0;
        object->m_updating = true;
        object->update_components();
        object->m_updating = false;
        i = _finish_update(object, i);
    }
    m_walking = false;
}

void ObjectMgr::clear() {
    // Before the list, so that it outlives the objects' states.
    const glue::Watchdog::CloseGroup closing(&report_skipped_finalizers);
    ObjectList objects = std::move(m_objects);
    m_objects.clear();
    m_keys.clear();
    HierarchyGeneration::bump();
    for (const std::shared_ptr<Object>& object : objects) {
        for (const auto& [id, component] : object->get_components()) {
            component->set_enabled(false);
        }
    }
    // Inside an update pass an object of this list may still be running: free them at the safe point.
    if (m_walking) {
        for (std::shared_ptr<Object>& object : objects) {
            object->m_releasePending = true;
            m_destroyed.push_back(std::move(object));
        }
    }
}

void ObjectMgr::release_all() {
    const glue::Watchdog::CloseGroup closing(&report_skipped_finalizers);
    ObjectList objects = std::move(m_objects);
    m_objects.clear();
    m_keys.clear();
    HierarchyGeneration::bump();
    for (const std::shared_ptr<Object>& object : objects) {
        object->clear_components();
    }
    objects.clear();
    release_destroyed();
    ArchetypeMap archetypes = std::move(m_archetypes);
    m_archetypes.clear();
    for (const auto& [name, archetype] : archetypes) {
        if (archetype) {
            archetype->clear_components();
        }
    }
}

void ObjectMgr::release_destroyed() {
    const glue::Watchdog::CloseGroup closing(&report_skipped_finalizers);
    // Taken out first: clearing one object may destroy another.
    while (!m_destroyed.empty()) {
        ObjectList destroyed = std::move(m_destroyed);
        m_destroyed.clear();
        for (const std::shared_ptr<Object>& object : destroyed) {
            object->clear_components();
            object->m_space = nullptr;
        }
        HierarchyGeneration::bump();
    }
}

void ObjectMgr::destroy_object(Object& object) {
    const auto it =
        std::find_if(m_objects.begin(), m_objects.end(),
                     [&object](const std::shared_ptr<Object>& entry) { return entry.get() == &object; });
    if (it == m_objects.end()) {
        // Not listed (an archetype): nothing of it runs, so it can be cleared now.
        object.clear_components();
        return;
    }
    std::shared_ptr<Object> held = *it;
    m_objects.erase(it);
    m_keys.clear();
    HierarchyGeneration::bump();
    _drop_colliders(object);
    object.m_releasePending = true;
    m_destroyed.push_back(std::move(held));
}

void ObjectMgr::add_archetype(std::shared_ptr<Object> object) {
    if (!object->m_isArchetype) {
        object->_make_archetype();
    }
    m_archetypes[object->get_name()] = object;
    object->set_space(m_space, false);
}

std::shared_ptr<Object> ObjectMgr::get_archetype(const std::string& name) {
    if (!m_archetypes.count(name) && !m_space->get_level_mgr()->load_archetype(name)) {
        return nullptr;
    }
    return m_archetypes[name];
}

void ObjectMgr::remove_archetype(const std::string& name) { m_archetypes.erase(name); }

std::shared_ptr<Object> ObjectMgr::find_archetype(const Object* object) const {
    for (const auto& [name, archetype] : m_archetypes) {
        if (archetype.get() == object) {
            return archetype;
        }
    }
    return nullptr;
}

ObjectMgr::ObjectList::const_iterator ObjectMgr::find_by_name(ObjectList::const_iterator first,
                                                              ObjectList::const_iterator last,
                                                              const std::string& name) const {
    return std::find_if(first, last,
                        [&name](const std::shared_ptr<Object>& o) { return o->get_name() == name; });
}

std::shared_ptr<Object> ObjectMgr::find_by_name(const std::string& name) const {
    const auto it = find_by_name(m_objects.begin(), m_objects.end(), name);
    return it == m_objects.end() ? nullptr : *it;
}

void ObjectMgr::_sort_objects() {
    // Each object's depth is read once: looking both Transforms and their world positions up again in every
    // comparison was most of a level load. The order is the one _is_before gives.
    _key_appended();
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const DepthKey& a, const DepthKey& b) {
        return a.m_unplaced != b.m_unplaced ? b.m_unplaced : !a.m_unplaced && a.m_depth < b.m_depth;
    });
    ObjectList sorted;
    sorted.reserve(m_objects.size());
    for (const DepthKey& key : m_keys) {
        sorted.push_back(std::move(m_objects[key.m_index]));
    }
    m_objects = std::move(sorted);
    m_keys.clear();
    HierarchyGeneration::bump();
}

void ObjectMgr::_key_appended() {
    for (size_t i = m_keys.size(); i < m_objects.size(); ++i) {
        const Object& object = *m_objects[i];
        const Transform* transform = object.get_component<Transform>();
        m_keys.push_back({transform == nullptr, transform ? transform->get_world_position().z : 0.0f, i});
    }
}

bool ObjectMgr::_is_before(const std::shared_ptr<Object>& a, const std::shared_ptr<Object>& b) {
    // Objects without a Transform count as farthest in front: a "never smaller, nothing smaller than it"
    // rule would not be an ordering, and the searches and the sort need one.
    const Transform* ta = a->get_component<Transform>();
    if (!ta) {
        return false;
    }
    const Transform* tb = b->get_component<Transform>();
    return !tb || ta->get_world_position().z < tb->get_world_position().z;
}

size_t ObjectMgr::_finish_update(const std::shared_ptr<Object>& object, size_t index) {
    // The pass may have added or removed objects before this one: find it again.
    if (index >= m_objects.size() || m_objects[index] != object) {
        const auto it = std::find(m_objects.begin(), m_objects.end(), object);
        if (it == m_objects.end()) {
            return std::min(index, m_objects.size());
        }
        index = static_cast<size_t>(it - m_objects.begin());
    }
    if (!object->m_destroyRequested) {
        return index + 1;
    }
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    m_keys.clear();
    HierarchyGeneration::bump();
    _drop_colliders(*object);
    // A move has already put the object into its new space; a destruction frees it at the safe point.
    if (object->m_space == m_space) {
        object->m_releasePending = true;
        m_destroyed.push_back(object);
    }
    return index;
}

void ObjectMgr::_drop_colliders(const Object& object) {
    m_space->get_world().remove_object(object);
}
