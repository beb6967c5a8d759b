// CollisionWorld: the enabled colliders of one Space and the quadtree rebuilt from them every pass.
// Owned by its Space; colliders join in on_enable and leave in on_disable.
#pragma once

class Object;
class Space;

class CollisionWorld {
public:
    explicit CollisionWorld(Space& space);

    // Detection and response for this space's colliders: the last step of the space's update.
    void update();
    // Takes the colliders of an object that left the space's list out of the collider list.
    void remove_object(const Object& object);
    // The quadtree's outline, while the editor's "Quad Tree" switch is on.
    void debug_draw() const;

private:
    Space& m_space;
};
