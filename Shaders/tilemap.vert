#version 450 core
// Tile maps: one cell's quad, drawn once per tile at its offset in the map's unit square, sampling its sheet cell.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec2 inOffset;        // per tile
layout(location = 3) in vec2 inSheetOffset;   // per tile

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec2 texCoord;

void main() {
    texCoord = inTexCoord + inSheetOffset;
    gl_Position = projection * view * model * vec4(inPosition + inOffset, 0.0, 1.0);
}
