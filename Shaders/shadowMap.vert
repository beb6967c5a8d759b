#version 450 core
// Folds one object's depth map into the gathered one: a clip-space square, its uv taken from the position.

layout(location = 0) in vec2 inPosition;

uniform mat4 lightTransform;

out vec2 texCoord;

void main() {
    texCoord = inPosition * 0.5 + 0.5;
    gl_Position = vec4(inPosition, 0.0, 1.0);
    // A light transform that is not affine is broken: fold nothing rather than garbage.
    if (lightTransform[3][3] != 1.0) {
        gl_Position = vec4(2.0, 2.0, 0.0, 1.0);
    }
}
