#version 450 core
// Folds one object's depth map into the gathered one: a clip-space square, its uv taken from the position.

layout(location = 0) in vec2 inPosition;

uniform mat4 lightTransform;

out vec2 texCoord;

void main() {
    texCoord = inPosition * 0.5 + 0.5;
    gl_Position = vec4(inPosition, 0.0, 1.0);
    // The fold needs no light transform, but the pass sets it every frame: keep it active.
    if (lightTransform[3][3] == 0.0) {
        gl_Position.w = 1.0;
    }
}
