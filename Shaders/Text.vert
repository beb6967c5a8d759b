#version 450 core
// Glyph quads, one instance each: the corners in font pixels and in the atlas, scaled into the world by the
// text's matrix, in the corner order of two triangles (top left, bottom left, bottom right; top left, bottom
// right, top right).

layout(location = 0) in mat4 inModel;       // locations 0 to 3
layout(location = 4) in vec4 inQuad;        // x0, y0 (bottom left), x1, y1
layout(location = 5) in vec4 inTexCoords;   // u0, v0 (top left), u1, v1
layout(location = 6) in vec4 inColor;       // rgb

uniform mat4 view;
uniform mat4 projection;

out vec2 texCoord;
flat out vec3 textColor;

const ivec2 CORNERS[6] = ivec2[](ivec2(0, 1), ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(1, 0), ivec2(1, 1));

void main() {
    ivec2 corner = CORNERS[gl_VertexID];
    vec2 position = vec2(corner.x == 0 ? inQuad.x : inQuad.z, corner.y == 0 ? inQuad.y : inQuad.w);
    texCoord = vec2(corner.x == 0 ? inTexCoords.x : inTexCoords.z, corner.y == 0 ? inTexCoords.w : inTexCoords.y);
    textColor = inColor.rgb;
    gl_Position = projection * view * inModel * vec4(position, 0.0, 1.0);
}
