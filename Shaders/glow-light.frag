#version 450 core
// A soft light: its colour times its alpha, fading smoothly to nothing at its radius; added by blending.

flat in vec2 centre;
flat in float radius;
flat in vec4 lightColor;

uniform vec2 iResolution;

out vec4 fragColor;

void main() {
    vec2 pixel = vec2(gl_FragCoord.x, iResolution.y - gl_FragCoord.y);
    vec2 away = pixel - centre;
    // (1 - (d / r)^2)^2: smooth, 1 at the centre, 0 from the radius on.
    float distance2 = dot(away, away);
    float radius2 = radius * radius;
    if (distance2 >= radius2) {
        discard;
    }
    float near = 1.0 - distance2 / radius2;
    fragColor = vec4(lightColor.rgb * (lightColor.a * near * near), 0.0);
}
