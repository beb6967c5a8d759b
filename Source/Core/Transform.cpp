/*
 * Turns local position, scale and rotation into world values by walking up the weak parent links,
 * and turns world values back into local ones in the world setters. get_matrix caches its result;
 * setters, load and re-parenting mark the transform and everything below it stale through
 * _set_dirty, since a child's matrix builds on its parent's. _reparent moves a transform between
 * parents and updates the link and the child lists together. load and save carry local values and
 * go down into the saved children.
 */
#include "Core/Transform.h"

#include "Core/ComponentRegistry.h"
#include "Core/HierarchyGeneration.h"
#include "Core/JsonReader.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Utils.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

namespace {

const bool s_registered = register_component<Transform>("Transform");

std::string owner_name(const Transform& transform) {
    const Object* owner = transform.get_owner();
    return owner ? owner->get_name() : std::string();
}

// Reads `count` floats from the array `array` into `out`; false (out untouched) when it is no such array or
// one of them is no number a float can hold.
bool read_floats(const rapidjson::Value& array, float* out, rapidjson::SizeType count) {
    // A longer array passes and its extra elements are ignored; [1, 2] is refused when three
    // floats are wanted.
    if (!array.IsArray() || array.Size() < count) {
        return false;
    }
    // Values are collected here first, so a bad third element cannot leave `out` half written. The
    // buffer limits `count` to 3.
    float read[3];
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!json_to_float(array[i], read[i])) {
            return false;
        }
    }
    std::copy_n(read, count, out);
    return true;
}

rapidjson::Value float_array(const float* values, int count, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (int i = 0; i < count; ++i) {
        array.PushBack(static_cast<double>(values[i]), allocator);
    }
    return array;
}

// Zeroes the axes on which `given`, the scale the caller asked for, is negative. Asking for world
// scale (-2, 3) under a parent of scale (2, 2) arrives as (-1, 1.5) and leaves as (0, 1.5).
glm::vec2 clamp_negative(glm::vec2 scale, const glm::vec2& given) {
    for (int axis = 0; axis < 2; ++axis) {
        if (given[axis] < 0.0f) {
            scale[axis] = 0.0f;
        }
    }
    return scale;
}

} // namespace

Transform::Transform(glm::vec3 translation, glm::vec2 scale, float rotation)
    : m_translation(translation), m_scale(scale), m_rotation(rotation) {}

// The world getters fold the whole parent chain into the copy's local fields: a source at local x
// 2 under a plain parent at x 10 gives a root at x 12.
Transform::Transform(const Transform& other)
    : BaseComponent<Transform>(other), m_translation(other.get_world_position()),
      m_scale(other.get_world_scale()), m_rotation(other.get_world_rotation()) {}

// The parent lists this transform by plain pointer, so it must be taken out before the memory
// goes. Children need no such step: their weak links to it have expired.
Transform::~Transform() {
    HierarchyGeneration::bump();
    _unhook_from_parent();
}

// Each key is optional. A missing or invalid one leaves the current value in place, and an invalid
// one is also logged; neither stops the rest from loading.
void Transform::load(const rapidjson::Value& value) {
    if (const auto it = value.FindMember("Translation"); it != value.MemberEnd()) {
        if (!read_floats(it->value, &m_translation.x, 3)) {
            LOG_WARNING("Invalid/No value for 'Translation' on object: '", owner_name(*this), "'");
        }
    }
    if (const auto it = value.FindMember("Scale"); it != value.MemberEnd()) {
        if (!read_floats(it->value, &m_scale.x, 2)) {
            LOG_WARNING("Invalid/No value for 'Scale' on object: '", owner_name(*this), "'");
        }
    }
    if (const auto it = value.FindMember("Rotation"); it != value.MemberEnd()) {
        if (!json_to_float(it->value, m_rotation)) {
            LOG_WARNING("Invalid/No value for 'Rotation' on object: '", owner_name(*this), "'");
        }
    }
    if (const auto it = value.FindMember("Children"); it != value.MemberEnd()) {
        if (it->value.IsArray()) {
            _load_children(it->value);
        } else {
            LOG_WARNING("Invalid/No value for 'Children' on object: '", owner_name(*this), "'");
        }
    }
    // The fields above were written directly, without the setters, so the cached matrices are
    // marked stale here.
    _set_dirty();
}

// Writes local values, which only make sense together with the parent. Shear and run-time children
// are left out, and "Children" is absent when there are none.
void Transform::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.AddMember("Translation", float_array(&m_translation.x, 3, allocator), allocator);
    value.AddMember("Scale", float_array(&m_scale.x, 2, allocator), allocator);
    value.AddMember("Rotation", static_cast<double>(m_rotation), allocator);
    if (m_children.empty()) {
        return;
    }
    rapidjson::Value children(rapidjson::kArrayType);
    for (Transform* child : m_children) {
        if (Object* owner = child->get_owner()) {
            rapidjson::Value childValue(rapidjson::kObjectType);
            // Saves the child's whole object, not just its transform; grandchildren follow when
            // that object's transform is saved.
            owner->save(childValue, allocator);
            children.PushBack(childValue, allocator);
        }
    }
    value.AddMember("Children", children, allocator);
}

void Transform::shutdown() {
    HierarchyGeneration::bump();
    // Saved children become roots that stay where they are in the world.
    const std::vector<Transform*> children = m_children;
    // Walks a copy, because set_parent erases each child from m_children through _remove_child
    // while the loop runs.
    for (Transform* child : children) {
        child->set_parent({}, true);
    }
    m_children.clear();
    if (const std::shared_ptr<Transform> parent = m_parent.lock()) {
        parent->_remove_child(this);
    }
}

// Read from right to left, a point is sheared, scaled, rotated about z and then translated. Shear
// moves x by factor * (y + offset): with offset 1 and factor 0.5 the point (2, 3) goes to x = 2 +
// 0.5 * 4 = 4. The offset's share does not depend on y, so it sits in the translation column.
const glm::mat4& Transform::get_matrix() const {
    if (m_dirty) {
        const glm::vec2 scale = get_world_scale();
        glm::mat4 shear(1.0f);
        shear[1][0] = m_shearFactor; // glm is column-major: [column][row]
        shear[3][0] = m_shearOffset * m_shearFactor;
        m_matrix = glm::translate(glm::mat4(1.0f), get_world_position());
        m_matrix = glm::rotate(m_matrix, get_world_rotation(), glm::vec3(0.0f, 0.0f, 1.0f));
        m_matrix = glm::scale(m_matrix, glm::vec3(scale, 1.0f)) * shear;
        m_dirty = false;
    }
    return m_matrix;
}

// Goes through the parent's full matrix, so the parent's scale, rotation and shear all move the
// child. Depth is only added, as the matrix scales z by 1: local z 2 under a parent at z 5 gives
// 7.
glm::vec3 Transform::get_world_position() const {
    if (const std::shared_ptr<Transform> parent = m_parent.lock()) {
        return glm::vec3(parent->get_matrix() * glm::vec4(m_translation, 1.0f));
    }
    return m_translation;
}

// Multiplied axis by axis up the chain, whatever the rotations and shears between: (2, 3) over a
// local (0.5, 1) gives (1, 3).
glm::vec2 Transform::get_world_scale() const {
    if (const std::shared_ptr<Transform> parent = m_parent.lock()) {
        return parent->get_world_scale() * m_scale;
    }
    return m_scale;
}

// Plain sum up the chain, not wrapped to one turn.
float Transform::get_world_rotation() const {
    if (const std::shared_ptr<Transform> parent = m_parent.lock()) {
        return parent->get_world_rotation() + m_rotation;
    }
    return m_rotation;
}

void Transform::set_world_position(const glm::vec3& position) {
    const std::shared_ptr<Transform> parent = m_parent.lock();
    if (!parent) {
        set_position(position);
        return;
    }
    // Undo the parent's matrix step by step (translate, rotate, scale, shear) instead of inverting it, so
    // that an axis the parent squashed to 0 keeps its local value instead of becoming infinite.
    const glm::vec3 offset = position - parent->get_world_position();
    const glm::vec2 unrotated = rotated(glm::vec2(offset), -parent->get_world_rotation());
    const glm::vec2 scale = parent->get_world_scale();
    // Starting from the present local position is what lets a squashed axis keep its value.
    glm::vec3 local = m_translation;
    // y comes first because the shear term of x needs the new local y. With a parent at the
    // origin, unrotated, scale (2, 2), shear offset 1 and factor 0.5, world (8, 6) gives y = 3 and
    // x = 8 / 2 - 0.5 * (3 + 1) = 2.
    if (scale.y != 0.0f) {
        local.y = unrotated.y / scale.y;
    }
    if (scale.x != 0.0f) {
        local.x = unrotated.x / scale.x - parent->m_shearFactor * (local.y + parent->m_shearOffset);
    }
    // The parent neither scales nor turns depth, so the plain difference is the local z.
    local.z = offset.z;
    set_position(local);
}

void Transform::set_position(const glm::vec3& position) {
    m_translation = position;
    _set_dirty();
}

// Divides by the parent's world scale per axis. Asking for (6, 5) under a parent of scale (2, 0)
// with a local scale of (1, 4) gives (3, 4): y cannot be reached and stays.
void Transform::set_world_scale(const glm::vec2& scale) {
    glm::vec2 local = scale;
    if (const std::shared_ptr<Transform> parent = m_parent.lock()) {
        const glm::vec2 parentScale = parent->get_world_scale();
        for (int axis = 0; axis < 2; ++axis) {
            local[axis] = parentScale[axis] != 0.0f ? scale[axis] / parentScale[axis] : m_scale[axis];
        }
    }
    m_scale = clamp_negative(local, scale);
    _set_dirty();
}

void Transform::set_scale(const glm::vec2& scale) {
    m_scale = clamp_negative(scale, scale);
    _set_dirty();
}

void Transform::set_world_rotation(float rotation) {
    const std::shared_ptr<Transform> parent = m_parent.lock();
    set_rotation(parent ? rotation - parent->get_world_rotation() : rotation);
}

void Transform::set_rotation(float rotation) {
    m_rotation = rotation;
    _set_dirty();
}

void Transform::set_shear(float offset, float factor) {
    m_shearOffset = offset;
    m_shearFactor = factor;
    _set_dirty();
}

// The offset is along the world axes, so a turned or scaled parent does not bend or stretch the
// movement.
void Transform::move(const glm::vec3& offset) {
    set_world_position(get_world_position() + offset);
}

// Goes through the world scale and back. A negative factor on a positive scale ends at 0, and an
// axis the parent squashed keeps its local scale whatever the factor.
void Transform::mult_scale(float factor) {
    set_world_scale(get_world_scale() * factor);
}

void Transform::mult_scale(const glm::vec2& factor) {
    set_world_scale(get_world_scale() * factor);
}

// Rotations add up along the chain, so adding to the local angle turns the world angle by the same
// amount.
void Transform::add_rotation(float rotation) {
    set_rotation(m_rotation + rotation);
}

void Transform::set_parent(std::weak_ptr<Transform> parent, bool keepWorld) {
    _reparent(std::move(parent), keepWorld, false);
}

void Transform::set_parent_runtime(std::weak_ptr<Transform> parent, bool keepWorld) {
    _reparent(std::move(parent), keepWorld, true);
}

// Takes the child out of one list, looking in the saved one first, and does nothing if it is in
// neither. The child's own parent link is not touched; that is up to the caller.
void Transform::_remove_child(Transform* child) {
    if (const auto it = std::find(m_children.begin(), m_children.end(), child); it != m_children.end()) {
        m_children.erase(it);
    } else if (const auto rt = std::find(m_runtimeChildren.begin(), m_runtimeChildren.end(), child);
               rt != m_runtimeChildren.end()) {
        m_runtimeChildren.erase(rt);
    }
}

void Transform::_release_runtime_children(std::span<Transform* const> children) {
    // The set makes each membership test cheap, so the cost grows with the two lists' lengths
    // added rather than multiplied.
    const std::unordered_set<const Transform*> leaving(children.begin(), children.end());
    std::erase_if(m_runtimeChildren, [&leaving](Transform* child) {
        if (!leaving.contains(child)) {
            return false;
        }
        child->m_parent.reset();
        return true;
    });
}

// Marks the whole subtree, both child lists included, and does not stop at a child that is already
// dirty. The cost of any setter therefore grows with the number of descendants.
void Transform::_set_dirty() {
    m_dirty = true;
    for (Transform* child : m_children) {
        child->_set_dirty();
    }
    for (Transform* child : m_runtimeChildren) {
        child->_set_dirty();
    }
}

void Transform::_reparent(std::weak_ptr<Transform> parent, bool keepWorld, bool runtime) {
    // An empty or expired link gives null here and makes this transform a root. The lock also
    // keeps the new parent alive until the move is done.
    const std::shared_ptr<Transform> newParent = parent.lock();
    // A loop in the parent links would send the world getters and _set_dirty into endless
    // recursion, so the check comes before any change.
    if (newParent && _is_self_or_ancestor_of(newParent.get())) {
        LOG_WARNING("Cannot parent object '", owner_name(*this), "' under '", owner_name(*newParent),
                    "': it is that object or one of its ancestors");
        return;
    }
    // Must be read before m_parent changes, as the getters look through the current parent.
    const glm::vec3 worldPosition = get_world_position();
    const glm::vec2 worldScale = get_world_scale();
    const float worldRotation = get_world_rotation();
    if (const std::shared_ptr<Transform> oldParent = m_parent.lock()) {
        if (runtime) {
            std::erase(oldParent->m_runtimeChildren, this);
        } else {
            oldParent->_remove_child(this);
        }
    }
    m_parent = newParent;
    HierarchyGeneration::bump();
    if (newParent) {
        (runtime ? newParent->m_runtimeChildren : newParent->m_children).push_back(this);
    }
    if (keepWorld) {
        // These setters work against the new parent, which turns the remembered world values into
        // local ones. They also mark the subtree dirty.
        set_world_position(worldPosition);
        set_world_scale(worldScale);
        set_world_rotation(worldRotation);
    } else {
        _set_dirty();
    }
}

// Walks up from `other` to its root. With A over B over C, asking A about C visits C, B and A and
// answers true.
bool Transform::_is_self_or_ancestor_of(const Transform* other) const {
    std::shared_ptr<Transform> hold;
    for (const Transform* at = other; at; at = hold.get()) {
        if (at == this) {
            return true;
        }
        // The next parent is locked before the previous one is released, so `at` stays valid
        // throughout.
        hold = at->m_parent.lock();
    }
    return false;
}

// Clears both lists, since the transform does not record whether it was parented as a saved or a
// run-time child.
void Transform::_unhook_from_parent() {
    if (const std::shared_ptr<Transform> parent = m_parent.lock()) {
        std::erase(parent->m_children, this);
        std::erase(parent->m_runtimeChildren, this);
    }
}

void Transform::_load_children(const rapidjson::Value& children) {
    Object* owner = get_owner();
    if (!owner) {
        LOG_WARNING("Children of a transform without an object are not loaded");
        return;
    }
    Space* const space = g_spaceBeingLoaded ? g_spaceBeingLoaded : owner->get_space();
    // Children of an archetype, or of an object in no space, are held by their parent: nothing else would.
    const bool managed = space && !g_loadingArchetype;
    for (const rapidjson::Value& element : children.GetArray()) {
        if (!element.IsObject()) {
            LOG_WARNING("Invalid/No value for 'Children' on object: '", owner->get_name(), "'");
            // Only this element is dropped; the following children still load. A missing name,
            // below, is merely logged.
            continue;
        }
        const auto name = element.FindMember("Name");
        if (name == element.MemberEnd() || !name->value.IsString()) {
            LOG_WARNING("Invalid/No value for 'Name' on a child of object: '", owner->get_name(), "'");
        }
        auto child = std::make_shared<Object>(std::string());
        child->load(element);
        if (!child->has_component<Transform>()) {
            LOG_WARNING("Child '", child->get_name(), "' of object '", owner->get_name(),
                        "' has no Transform and is loaded as a root");
        }
        if (!managed) {
            owner->hold_child(child);
        } else if (g_spaceBeingLoaded) {
            // The level reader sorts its space once when the whole file is read.
            g_spaceBeingLoaded->get_object_mgr()->append_object(false, child);
        } else {
            space->get_object_mgr()->add_object(true, child);
        }
        // save wrote the child's local values, so they are already relative to this parent and
        // need no conversion.
        child->set_parent(owner, false);
    }
    // Parenting moved the children in depth; the list must stay sorted for the objects inserted after them.
    if (managed && !g_spaceBeingLoaded) {
        space->get_object_mgr()->_sort_objects();
    }
}
