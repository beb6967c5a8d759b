#version 450 core
// Copies the finished picture to the window, alpha included.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D image;

out vec4 fragColor;

void main() {
    fragColor = texture(image, texCoord);
}
