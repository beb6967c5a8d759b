#version 450 core
// The picture lit by the light picture on unit 1.

in vec2 texCoord;

layout(binding = 0) uniform sampler2D scene;
uniform sampler2D tex2;

out vec4 fragColor;

void main() {
    fragColor = vec4(texture(scene, texCoord).rgb * texture(tex2, texCoord).rgb, 1.0);
}
