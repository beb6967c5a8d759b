#version 450 core
// Glyph quads: x, y in the font's pixel units, scaled into the world by "model".

layout(location = 0) in vec4 inVertex;   // x, y, u, v

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec2 texCoord;

void main() {
    texCoord = inVertex.zw;
    gl_Position = projection * view * model * vec4(inVertex.xy, 0.0, 1.0);
}
