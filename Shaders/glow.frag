#version 450 core
// The scene with the glow lights added: the light target holds their sum in the tiles "lightTiles" marks and
// nothing to be read elsewhere.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
layout(binding = 1) uniform sampler2D lights;
layout(binding = 2) uniform sampler2D lightTiles;   // one texel per 32 x 32 pixels, rows from the bottom

out vec4 fragColor;

void main() {
    vec3 color = texture(scene, texCoord).rgb;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (texelFetch(lightTiles, pixel / 32, 0).r > 0.0) {
        color += texelFetch(lights, pixel, 0).rgb;
    }
    fragColor = vec4(color, 1.0);
}
