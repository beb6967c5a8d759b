// Transform: the position component. Local position (z is depth), scale, rotation and a run-time shear; a
// parent and two child lists (saved children, written with the parent; run-time children, never saved); the
// cached world matrix. Owned by its Object; the parent link is weak and the child lists are plain pointers,
// kept in step by set_parent, shutdown and the destructor.
#pragma once

#include "Core/ComponentTemplates.h"

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

namespace glue {
class State;
}

class Transform : public BaseComponent<Transform> {
public:
    explicit Transform(glm::vec3 translation = glm::vec3(0.0f), glm::vec2 scale = glm::vec2(1.0f),
                       float rotation = 0.0f);
    // The copy is a root standing where the source stands in the world; no shear, no children.
    Transform(const Transform& other);
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void shutdown() override;

    const glm::mat4& get_matrix() const; // world matrix, recomputed when dirty

    glm::vec3 get_world_position() const;
    const glm::vec3& get_position() const { return m_translation; }
    glm::vec2 get_world_scale() const;
    const glm::vec2& get_scale() const { return m_scale; }
    float get_world_rotation() const; // radians
    float get_rotation() const { return m_rotation; }
    float get_shear_offset() const { return m_shearOffset; }
    float get_shear_factor() const { return m_shearFactor; }

    // On an axis the parent has squashed to 0 the local value is kept: no world value can be reached there.
    void set_world_position(const glm::vec3& position);
    void set_position(const glm::vec3& position);
    void set_world_scale(const glm::vec2& scale); // negative components become 0
    void set_scale(const glm::vec2& scale);       // negative components become 0
    void set_world_rotation(float rotation);
    void set_rotation(float rotation);
    void set_shear(float offset, float factor);
    void move(const glm::vec3& offset);
    void mult_scale(float factor);
    void mult_scale(const glm::vec2& factor);
    void add_rotation(float rotation);

    // Re-parents into the new parent's saved children (empty: becomes a root). Parenting under itself or its
    // own descendant is refused with a warning.
    void set_parent(std::weak_ptr<Transform> parent, bool keepWorld);
    // The same into the run-time children, which are never saved.
    void set_parent_runtime(std::weak_ptr<Transform> parent, bool keepWorld);
    Transform* get_parent() const { return m_parent.lock().get(); }
    const std::vector<Transform*>& get_children() const { return m_children; }
    const std::vector<Transform*>& get_runtime_children() const { return m_runtimeChildren; }

    void _remove_child(Transform* child);
    // Lets go of those of `children` that are this transform's run-time children, in one pass over the list;
    // they become roots. For owners that drop many at once (a tile map's boxes at every rebuild).
    void _release_runtime_children(std::span<Transform* const> children);
    void _set_dirty();

    // Binds the Lua usertype "Transform" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    void _reparent(std::weak_ptr<Transform> parent, bool keepWorld, bool runtime);
    bool _is_self_or_ancestor_of(const Transform* other) const;
    void _unhook_from_parent();
    void _load_children(const rapidjson::Value& children);

    glm::vec3 m_translation;
    glm::vec2 m_scale;          // never negative
    float m_rotation;           // radians
    float m_shearOffset = 0.0f; // run-time only: neither saved nor copied
    float m_shearFactor = 0.0f;
    mutable glm::mat4 m_matrix = glm::mat4(0.0f);
    mutable bool m_dirty = true;
    std::weak_ptr<Transform> m_parent;
    std::vector<Transform*> m_children;
    std::vector<Transform*> m_runtimeChildren;
};
