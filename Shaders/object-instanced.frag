#version 450 core
// As "object.frag", with the blend row's factors per instance: c = colorOneFactor x colour, t = textureOneFactor
// x texel; blendMode 0 adds them, 1 multiplies them.

in vec2 texCoord;
in vec4 color;
flat in ivec3 factors;   // colorOneFactor, textureOneFactor, blendMode

layout(binding = 0) uniform sampler2D image;

out vec4 fragColor;

void main() {
    vec4 c = float(factors.x) * color;
    vec4 t = float(factors.y) * texture(image, texCoord);
    fragColor = factors.z == 0 ? c + t : c * t;
}
