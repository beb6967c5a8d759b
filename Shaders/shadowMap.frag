#version 450 core
// Writes the object's depth; the depth test keeps the nearest of all objects.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D depthMap;

void main() {
    gl_FragDepth = texture(depthMap, texCoord).r;
}
