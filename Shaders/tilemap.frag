#version 450 core

in vec2 texCoord;

uniform sampler2D sheet;

out vec4 fragColor;

void main() {
    fragColor = texture(sheet, texCoord);
}
