#version 450 core
// Many quads in one draw: each instance brings its model matrix (any mirroring folded in), its colour and its
// blend row's factors; otherwise as "object.vert".

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 4) in vec4 inColor;   // per instance
layout(location = 5) in mat4 inModel;   // per instance, locations 5 to 8
layout(location = 9) in ivec3 inFactors;   // per instance

uniform mat4 view;
uniform mat4 projection;

out vec2 texCoord;
out vec4 color;
flat out ivec3 factors;

void main() {
    texCoord = inTexCoord;
    color = inColor;
    factors = inFactors;
    gl_Position = projection * view * inModel * vec4(inPosition, 0.0, 1.0);
}
