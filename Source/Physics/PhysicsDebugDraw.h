// The physics subsystem's debug view: which of its debug-draw switches are on (the editor's Debug > "Draw"
// menu toggles them), and the shapes handed to whatever drawer the renderer installed (it queues them after
// the interface, with the camera that is current when they are queued). With no drawer nothing is drawn.
#pragma once

#include <glm/glm.hpp>

enum class PhysicsDebugView { QUAD_TREE, COLLIDERS, VELOCITY, RAY_CASTS };

inline bool g_drawQuadTree = false;
inline bool g_drawColliders = false;
inline bool g_drawVelocity = false;
inline bool g_drawRayCasts = false;

bool is_debug_view_on(PhysicsDebugView view);

// Where the outlines go; installed once by the renderer.
struct PhysicsDebugDrawer {
    void (*m_rect)(glm::vec3 centre, glm::vec2 size, glm::vec3 colour) = nullptr;
    void (*m_circle)(glm::vec3 centre, float radius, glm::vec3 colour) = nullptr;
    void (*m_line)(glm::vec3 from, glm::vec3 to, glm::vec3 colour) = nullptr;
};
void set_physics_debug_drawer(const PhysicsDebugDrawer& drawer);

// Outlines in world units; colour components from 0 to 1.
void queue_debug_rect(glm::vec3 centre, glm::vec2 size, glm::vec3 colour);
void queue_debug_circle(glm::vec3 centre, float radius, glm::vec3 colour);
void queue_debug_line(glm::vec3 from, glm::vec3 to, glm::vec3 colour);
