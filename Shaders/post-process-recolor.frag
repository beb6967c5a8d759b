#version 450 core
// Tints the picture and scales it by the tint's alpha, with that alpha as coverage: the chain draws it
// without blending (alpha scales the picture), the motion-blur trail blends it over the last frame.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
uniform vec4 color;

out vec4 fragColor;

void main() {
    fragColor = vec4(texture(scene, texCoord).rgb * color.rgb * color.a, color.a);
}
