#version 450 core
// Stands in for the object program during the lighting pass: an object seen from the light.

layout(location = 0) in vec2 inPosition;

uniform mat4 model;
uniform ivec2 flip;
uniform mat4 lightTransform;

void main() {
    gl_Position = lightTransform * model * vec4(inPosition * vec2(flip), 0.0, 1.0);
}
