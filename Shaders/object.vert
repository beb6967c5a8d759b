#version 450 core
// Sprites, particles and debug shapes: a mesh in model space, mirrored per axis by "flip".

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
// No mesh enables this slot: its value is the constant attribute set per draw.
layout(location = 4) in vec4 inColor;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform ivec2 flip;

out vec2 texCoord;
out vec4 color;

void main() {
    texCoord = inTexCoord;
    color = inColor;
    gl_Position = projection * view * model * vec4(inPosition * vec2(flip), 0.0, 1.0);
}
