// The setters behind the undo commands that the editor tools record (moves, resizes, emitter turns). Each
// applies the value and answers true, so a command built on one is always recorded.
#pragma once

#include <glm/glm.hpp>

class ParticleEmitter;
class Transform;

// The world position; a change of world depth re-sorts the owner's space, on undo and redo as well.
bool set_transform_position(Transform* transform, glm::vec3 position);
// The world scale (a negative component is stored as 0).
bool set_transform_scale(Transform* transform, glm::vec2 scale);
bool set_emit_direction(ParticleEmitter* emitter, glm::vec2 direction);
