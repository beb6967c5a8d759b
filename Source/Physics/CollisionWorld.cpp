#include "Physics/CollisionWorld.h"

CollisionWorld::CollisionWorld(Space& space) : m_space(space) {}

void CollisionWorld::update() {}

void CollisionWorld::remove_object(const Object&) {}

void CollisionWorld::debug_draw() const {}
