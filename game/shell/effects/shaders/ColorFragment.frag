#version 330 core

// The scene's colour grading; keeps the vertex colour's alpha.

// Colour grading: a per-channel S-curve (colorCurve.xyz steepness, colorShift.xyz midpoint)
// normalised by the temperature terms (colorTemp1.xyz, colorTemp2.xyz), a saturation curve
// (colorShift.w) in a wide-gamut space, a mix towards grey (colorTemp1.w) and back,
// applied with strength colorCurve.w.
uniform vec4 colorCurve;
uniform vec4 colorShift;
uniform vec4 colorTemp1;
uniform vec4 colorTemp2;

const mat3 toWide = mat3(vec3(2.671471, -1.025107, 0.06100095),
                         vec3(-1.267236, 1.984091, -0.2236708),
                         vec3(-0.4109956, 0.04395025, 1.159021));
const mat3 fromWide = mat3(vec3(0.5003034, 0.2579689, 0.02345179),
                           vec3(0.3380976, 0.6761953, 0.1126993),
                           vec3(0.1645898, 0.06583585, 0.8668396));

vec3 grade(vec3 s) {
    vec3 c = (1.0 / (1.0 + exp(-colorCurve.xyz * ((s * 0.9 + 0.05) - colorShift.xyz)))) /
                 colorTemp1.xyz -
             colorTemp2.xyz;
    float m = max(c.r, max(c.g, c.b));
    c = toWide * (pow(c / m, vec3(colorShift.w)) * m);
    c = fromWide * ((1.0 - colorTemp1.w) * dot(c, vec3(0.3, 0.59, 0.11)) + colorTemp1.w * c);
    return mix(s, c, colorCurve.w);
}

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;

out vec4 fragColor;

void main() {
    fragColor = vec4(grade(texture(texture0, v_texture_coords).rgb), v_color.a);
}
