// CollisionWorld: the enabled colliders of one Space and the quadtree rebuilt from them every pass.
// Owned by its Space; colliders join in on_enable and leave in on_disable. The world holds plain pointers: a
// collider leaves before it dies (its destructor makes sure of it), and the world tells the colliders it still
// lists when it goes first.
#pragma once

#include "Core/ISpaceWorld.h"
#include "Physics/CollisionData.h"
#include "Physics/QuadTree.h"

#include <vector>

class Collider;
class Object;
class Space;

class CollisionWorld final : public ISpaceWorld {
public:
    explicit CollisionWorld(Space& space);
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;
    ~CollisionWorld() override;

    // Detection and response for this space's colliders: the last step of the space's update. Rebuilds the
    // tree, drops the last pass's contacts, then tests each collider against its neighbours once per pair;
    // responses run inside the collision events, so later tests see the moved positions.
    void update() override;
    // Clears the tree, refills it from the listed colliders in list order, clears their processed flags.
    void rebuild();

    // Lists the collider (after the others); false when it is listed already.
    bool add(Collider& collider);
    // Takes the collider out of the list: its entry empties at once (the pass and every query skip it), and the
    // list closes up and the tree is rebuilt once, before the tree or the list is next read. Nothing is
    // searched, so clearing a whole space stays linear.
    void remove(Collider& collider);
    // Lists the enabled colliders of an object that joined this space with its components already enabled.
    void add_object(const Object& object) override;
    // Takes the colliders of an object that left the space's list out of the collider list.
    void remove_object(const Object& object) override;
    bool contains(const Collider& collider) const;

    // A listed collider's layer changed: the pass reads it from the world's copy.
    void layer_changed(const Collider& collider);

    // The colliders stored in the tree leaf holding `point`, in leaf order (repeats possible).
    void query_point(glm::vec2 point, std::vector<Collider*>& out);
    // The quadtree's outline, while the editor's "Quad Tree" switch is on.
    void debug_draw() const override;

    // In list order; closed up first unless a pass runs (then a collider that left shows as null).
    const std::vector<Collider*>& get_colliders();
    const QuadTree& get_tree() const { return m_tree; }

private:
    void _rebuild_if_stale();
    void _compact();
    void _test_neighbours(Collider& a, int index);
    // Stores the record with its collider and dispatches its collision event.
    void _announce(Collider& collider, CollisionData record);
    // After a response: the reach of every listed collider on the object and its children, which moved with it.
    void _refresh_reach(const Object& moved);

    std::vector<Collider*> m_colliders;   // in the order they were enabled; null: left during this pass
    QuadTree m_tree;
    // What the candidate loop reads of each tree item, side by side, so that most candidates end without
    // touching their collider: where it can reach (kept current through the pass, since responses move their
    // own objects; a pair is only tested when the two could touch), its layer and its object.
    struct Candidate {
        Aabb m_reach;
        const Object* m_owner = nullptr;
        int m_layer = 0;
    };
    void _refresh_item(const Collider& collider);

    std::vector<Candidate> m_candidates;  // by tree item
    std::vector<int> m_neighbours;        // scratch of one query
    std::vector<int> m_points;            // scratch of one point query
    bool m_passRunning = false;
    bool m_stale = false;                 // the tree still holds a collider that left
};

// The space's collision world (every space has one, made by the factory this subsystem installs).
CollisionWorld& get_collision_world(const Space& space);
