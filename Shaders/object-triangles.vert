#version 450 core
// Many meshes in one draw: each vertex brings its colour and the index of its mesh's matrix; otherwise as
// "object.vert" unmirrored.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 4) in vec4 inColor;
layout(location = 5) in int inModel;

layout(std430, binding = 0) readonly buffer Models {
    mat4 models[];
};

uniform mat4 view;
uniform mat4 projection;

out vec2 texCoord;
out vec4 color;

void main() {
    texCoord = inTexCoord;
    color = inColor;
    gl_Position = projection * view * models[inModel] * vec4(inPosition, 0.0, 1.0);
}
