#version 450 core
// Many quads in one draw: each instance brings its model matrix and colour; otherwise as "object.vert".

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 4) in vec4 inColor;   // per instance
layout(location = 5) in mat4 inModel;   // per instance, locations 5 to 8

uniform mat4 view;
uniform mat4 projection;
uniform ivec2 flip;

out vec2 texCoord;
out vec4 color;

void main() {
    texCoord = inTexCoord;
    color = inColor;
    gl_Position = projection * view * inModel * vec4(inPosition * vec2(flip), 0.0, 1.0);
}
