#version 450 core
// Adds up to 300 soft lights: each adds its colour times its alpha, fading smoothly to nothing at its radius.
// Positions and radii are window pixels, y downward.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
uniform vec2 iResolution;
uniform int useCount;
uniform vec2 glowPos[300];
uniform float glowRadius[300];
uniform vec4 glowColor[300];

out vec4 fragColor;

void main() {
    vec3 color = texture(scene, texCoord).rgb;
    vec2 pixel = vec2(gl_FragCoord.x, iResolution.y - gl_FragCoord.y);
    for (int i = 0; i < useCount; ++i) {
        vec2 away = pixel - glowPos[i];
        float radius = glowRadius[i];
        // (1 - (d / r)^2)^2: smooth, 1 at the centre, 0 from the radius on.
        float distance2 = dot(away, away);
        float radius2 = radius * radius;
        if (distance2 < radius2) {
            float near = 1.0 - distance2 / radius2;
            color += glowColor[i].rgb * (glowColor[i].a * near * near);
        }
    }
    fragColor = vec4(color, 1.0);
}
