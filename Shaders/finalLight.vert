#version 450 core
// The full-screen quad for the light picture.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;

out vec2 texCoord;

void main() {
    texCoord = inTexCoord;
    gl_Position = vec4(inPosition, 0.0, 1.0);
}
