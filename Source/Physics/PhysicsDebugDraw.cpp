#include "Physics/PhysicsDebugDraw.h"

bool is_debug_view_on(PhysicsDebugView) { return false; }

void queue_debug_rect(glm::vec3, glm::vec2, glm::vec3) {}

void queue_debug_circle(glm::vec3, float, glm::vec3) {}

void queue_debug_line(glm::vec3, glm::vec3, glm::vec3) {}
