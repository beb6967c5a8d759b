#version 450 core
// The scene with the glow lights added: the light target holds their sum inside "lightArea" and nothing
// outside it.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
layout(binding = 1) uniform sampler2D lights;
uniform ivec4 lightArea;   // window pixels, y up: x0, y0, x1, y1 (x1 and y1 excluded)

out vec4 fragColor;

void main() {
    vec3 color = texture(scene, texCoord).rgb;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (all(greaterThanEqual(pixel, lightArea.xy)) && all(lessThan(pixel, lightArea.zw))) {
        color += texelFetch(lights, pixel, 0).rgb;
    }
    fragColor = vec4(color, 1.0);
}
