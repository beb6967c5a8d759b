/*
 * Answers whether a debug view is on by reading the editor's global flags afresh at each call, and
 * hands shapes to the renderer as a Graphics member function plus its arguments. Queueing doesn't
 * consult the flags, so that check is left to the caller.
 */
#include "Graphics/PhysicsDebugDraw.h"

#include "Editor/LevelEditor.h"
#include "Graphics/Graphics.h"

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
    // Reached only by a value outside the enumerators.
    return false;
}

void queue_debug_rect(glm::vec3 centre, glm::vec2 size, glm::vec3 colour) {
    Graphics::get_instance().queue_debug_draw(&Graphics::debug_rect, centre, size, colour);
}

void queue_debug_circle(glm::vec3 centre, float radius, glm::vec3 colour) {
    Graphics::get_instance().queue_debug_draw(&Graphics::debug_circle, centre, radius, colour);
}

void queue_debug_line(glm::vec3 from, glm::vec3 to, glm::vec3 colour) {
    Graphics::get_instance().queue_debug_draw(&Graphics::debug_line, from, to, colour);
}
