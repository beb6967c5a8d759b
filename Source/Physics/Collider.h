// Collider: root of the "Collider" component group, the collision shapes (BoxCollider, CircleCollider, and the
// tile map). Sizes and places its shape from its scale, offset and its object's Transform; joins its space's
// CollisionWorld while enabled; keeps the contacts of the last collision pass and announces each of them through
// m_onCollision. Owned by its Object; the world holds it as a plain pointer only while it is listed.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Delegate.h"
#include "Core/Transform.h"
#include "Physics/CollisionData.h"
#include "Physics/CollisionShapes.h"

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

class CollisionWorld;
class Object;

enum class ColliderShape { NONE, BOX, CIRCLE, TILEMAP };

namespace glue {
class State;
}

class Collider : public DependentComponentGroup<Collider, Transform> {
public:
    explicit Collider(glm::vec2 scale = glm::vec2(1.0f), glm::vec2 offset = glm::vec2(0.0f));
    // Copies the settings (scale, offset, ghost, one-way, layer); no listeners, links or contacts.
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;
    ~Collider() override;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void on_enable() override;
    void on_disable() override;
    // The outline, while the editor's collider view is on.
    void draw() override;
    // Queues this collider's outline for the debug view.
    virtual void debug_draw() const;

    virtual ColliderShape get_shape() const { return ColliderShape::NONE; }
    // The world-space box that stands for the shape in the quadtree, grounding probes and outlines.
    virtual Aabb get_bounds() const;
    // From its bounds: a box outside of which no pair test can find a contact with this collider (a turned box
    // reaches past its bounds in the circle test); everywhere for a shape the world knows nothing of.
    virtual Aabb get_reach(const Aabb& bounds) const;
    // A tile map's tile objects, each tested through its first collider; empty for every other shape.
    virtual std::span<const std::shared_ptr<Object>> get_tile_objects() const { return {}; }
    // Of those, the ones whose boxes can touch `area`: their indices, ascending. Here: every one.
    virtual void find_tiles(const Aabb& area, std::vector<size_t>& out) const;

    glm::vec2 get_scale() const { return m_scale; }
    void set_scale(glm::vec2 scale) { m_scale = scale; }
    glm::vec2 get_offset() const { return m_offset; }
    void set_offset(glm::vec2 offset) { m_offset = offset; }
    glm::vec2 get_calculated_size() const;   // scale x the Transform's world scale
    glm::vec2 get_scaled_offset() const;     // offset x the Transform's world scale
    glm::vec2 get_centre() const;            // world position (x, y) + scaled offset
    float get_world_z() const;
    BoxShape get_box() const;                // centre, calculated size, world rotation
    Transform* get_transform() const;        // null only for a collider on no object

    bool is_processed() const { return m_processed; }
    bool is_ghost() const { return m_ghost; }
    void set_ghost(bool ghost) { m_ghost = ghost; }
    bool is_one_way() const { return m_oneWay; }
    void set_one_way(bool oneWay) { m_oneWay = oneWay; }
    int get_collision_layer() const { return m_collisionLayer; }
    void set_collision_layer(int layer);

    // The contacts of the last pass, readable until the next pass of the same world.
    const std::vector<CollisionData>& get_colliding_with() const { return m_collisions; }
    bool is_colliding() const { return !m_collisions.empty(); }
    // Some contact's other collider (still alive) belongs to an object named exactly `name`.
    bool is_colliding_with(const std::string& name) const;

    // This collider as its object holds it, for records that must not keep it alive; empty when no object does.
    std::weak_ptr<Collider> get_weak() const;
    CollisionWorld* get_world() const { return m_world; }

    // Collision event: one dispatch per contact per pass, with the record just stored.
    Delegate<const CollisionData&> m_onCollision;

    // Binds the Lua usertype "Collider" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    friend class CollisionWorld;

    std::string _owner_name() const;
    // For the world: store a contact and announce it.
    void _add_collision(CollisionData record);

    glm::vec2 m_offset;                    // shape centre relative to the Transform, local units
    glm::vec2 m_scale;                     // box: width, height; circle: x is the radius
    mutable Transform* m_transform = nullptr;   // sibling, cached by link (or on first use)
    mutable std::weak_ptr<Collider> m_self;
    CollisionWorld* m_world = nullptr;     // the world listing this collider, null while out of every world
    int m_treeIndex = -1;                  // its item in the world's tree since the last rebuild; -1: none
    size_t m_listIndex = 0;                // its entry in the world's list, while m_world is set
    bool m_processed = false;              // already had its turn in the current pass
    bool m_ghost = false;
    bool m_oneWay = false;
    int m_collisionLayer = 0;              // colliders on one layer are never tested against each other
    std::vector<CollisionData> m_collisions;
};
