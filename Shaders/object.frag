#version 450 core
// c = colorOneFactor x colour, t = textureOneFactor x texel; blendMode 0 adds them, 1 multiplies them.

in vec2 texCoord;
in vec4 color;

layout(binding = 0) uniform sampler2D image;
uniform int colorOneFactor;
uniform int textureOneFactor;
uniform int blendMode;

out vec4 fragColor;

void main() {
    vec4 c = float(colorOneFactor) * color;
    vec4 t = float(textureOneFactor) * texture(image, texCoord);
    fragColor = blendMode == 0 ? c + t : c * t;
}
