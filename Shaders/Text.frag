#version 450 core
// A glyph's coverage (red channel) as the alpha of its text's colour.

in vec2 texCoord;
flat in vec3 textColor;

layout(binding = 0) uniform sampler2D glyph;

out vec4 fragColor;

void main() {
    fragColor = vec4(textColor, texture(glyph, texCoord).r);
}
