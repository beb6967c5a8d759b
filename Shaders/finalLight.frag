#version 450 core
// Full light where nothing was gathered, shade where an object's depth was.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D depthMap;

out vec4 fragColor;

const float SHADE = 0.45;

void main() {
    float depth = texture(depthMap, texCoord).r;
    float light = depth < 1.0 ? SHADE : 1.0;
    fragColor = vec4(vec3(light), 1.0);
}
