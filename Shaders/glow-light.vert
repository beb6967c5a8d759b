#version 450 core
// One glow light: a quad just around its circle, placed in window pixels (y downward).

layout(location = 0) in vec2 glowPos;      // per light
layout(location = 1) in float glowRadius;  // per light
layout(location = 2) in vec4 glowColor;    // per light

uniform vec2 iResolution;

flat out vec2 centre;
flat out float radius;
flat out vec4 lightColor;

void main() {
    centre = glowPos;
    radius = glowRadius;
    lightColor = glowColor;
    // A pixel inside the circle has its centre strictly inside the quad; an endless radius covers the window.
    float extent = min(abs(glowRadius) + 1.0, iResolution.x + iResolution.y);
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
    vec2 pixel = glowPos + corner * extent;
    gl_Position = vec4(pixel.x / iResolution.x * 2.0 - 1.0, 1.0 - pixel.y / iResolution.y * 2.0, 0.0, 1.0);
}
