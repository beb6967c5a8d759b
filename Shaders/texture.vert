#version 450 core
// A textured quad in model space, mirrored per axis by "flip": the sliders' bar.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform ivec2 flip;

out vec2 texCoord;

void main() {
    texCoord = inTexCoord;
    gl_Position = projection * view * model * vec4(inPosition * vec2(flip), 0.0, 1.0);
}
