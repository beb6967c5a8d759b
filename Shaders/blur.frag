#version 450 core
// One direction of a separable nine-tap Gaussian blur.

in vec2 texCoord;

uniform sampler2D image;
uniform bool horizontal;

out vec4 fragColor;

const float weights[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);

void main() {
    vec2 step = 1.0 / vec2(textureSize(image, 0));
    step *= horizontal ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    vec3 sum = texture(image, texCoord).rgb * weights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(image, texCoord + step * float(i)).rgb * weights[i];
        sum += texture(image, texCoord - step * float(i)).rgb * weights[i];
    }
    fragColor = vec4(sum, 1.0);
}
