#version 450 core
// Soft shafts of light falling from a point above the screen; "offset" slides that point sideways.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
uniform vec2 iResolution;
uniform float offset;

out vec4 fragColor;

void main() {
    vec3 color = texture(scene, texCoord).rgb;
    float aspect = iResolution.x / iResolution.y;
    vec2 origin = vec2((0.5 - offset * 0.1) * aspect, 1.4);
    vec2 away = vec2(texCoord.x * aspect, texCoord.y) - origin;
    float angle = atan(away.x, -away.y);
    float shafts = pow(0.5 + 0.5 * sin(angle * 23.0 + offset), 6.0) * 0.6 +
                   pow(0.5 + 0.5 * sin(angle * 37.0 - offset * 0.7), 8.0) * 0.4;
    float fade = clamp(1.0 - length(away) / 2.2, 0.0, 1.0);
    color += vec3(1.0, 0.95, 0.8) * shafts * fade * 0.25;
    fragColor = vec4(color, 1.0);
}
