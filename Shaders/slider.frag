#version 450 core
// A slider's bar: the left texture up to the value along u, the right texture beyond it.

in vec2 texCoord;

uniform sampler2D texLeft;
uniform sampler2D texRight;
uniform float sliderPos;

out vec4 fragColor;

void main() {
    fragColor = texCoord.x < sliderPos ? texture(texLeft, texCoord) : texture(texRight, texCoord);
}
