// The physics subsystem's one call site into the debug view: which of the editor's debug-draw switches are on,
// and the shapes handed to the renderer's debug-draw queue (drawn after the interface, with the camera that is
// current when they are queued). The switches are the editor's Debug > "Draw" flags.
#pragma once

#include <glm/glm.hpp>

enum class PhysicsDebugView { QUAD_TREE, COLLIDERS, VELOCITY, RAY_CASTS };

bool is_debug_view_on(PhysicsDebugView view);

// Outlines in world units; colour components from 0 to 1.
void queue_debug_rect(glm::vec3 centre, glm::vec2 size, glm::vec3 colour);
void queue_debug_circle(glm::vec3 centre, float radius, glm::vec3 colour);
void queue_debug_line(glm::vec3 from, glm::vec3 to, glm::vec3 colour);
