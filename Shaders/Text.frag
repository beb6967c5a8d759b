#version 450 core
// A glyph's coverage (red channel) as the alpha of the text colour.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D glyph;
uniform vec3 textColor;

out vec4 fragColor;

void main() {
    fragColor = vec4(textColor, texture(glyph, texCoord).r);
}
