#version 450 core
// Waves the picture sideways: each row moves by sin(row * yScale + iTime) * xAmount pixels.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
uniform float xAmount;
uniform float yScale;
uniform float iTime;

out vec4 fragColor;

void main() {
    vec2 size = vec2(textureSize(scene, 0));
    float shift = sin(gl_FragCoord.y * yScale + iTime) * xAmount;
    fragColor = vec4(texture(scene, texCoord + vec2(shift / size.x, 0.0)).rgb, 1.0);
}
