/*
 * Maps each debug view to its global switch and forwards shapes to one shared set of callbacks;
 * the queue functions never read the switches, leaving that test to their callers.
 */
#include "Physics/PhysicsDebugDraw.h"

namespace {

PhysicsDebugDrawer g_drawer;

} // namespace

bool is_debug_view_on(PhysicsDebugView view) {
    switch (view) {
    case PhysicsDebugView::QUAD_TREE:
        return g_drawQuadTree;
    case PhysicsDebugView::COLLIDERS:
        return g_drawColliders;
    case PhysicsDebugView::VELOCITY:
        return g_drawVelocity;
    case PhysicsDebugView::RAY_CASTS:
        return g_drawRayCasts;
    }
    // Reached only by a value outside the enumerators, which counts as off.
    return false;
}

// Replaces all three callbacks together: one left null in `drawer` silences that shape even if it
// was set before.
void set_physics_debug_drawer(const PhysicsDebugDrawer& drawer) { g_drawer = drawer; }

void queue_debug_rect(glm::vec3 centre, glm::vec2 size, glm::vec3 colour) {
    if (g_drawer.m_rect) {
        g_drawer.m_rect(centre, size, colour);
    }
}

void queue_debug_circle(glm::vec3 centre, float radius, glm::vec3 colour) {
    if (g_drawer.m_circle) {
        g_drawer.m_circle(centre, radius, colour);
    }
}

void queue_debug_line(glm::vec3 from, glm::vec3 to, glm::vec3 colour) {
    if (g_drawer.m_line) {
        g_drawer.m_line(from, to, colour);
    }
}
