#version 330 core

// Chromatic aberration followed by the colour grading of "Color".
// Away from the centre the colour channels are read from slightly different distances:
// t = curve.y * (|c1| * properties.z)^curve.x; where |t| <= properties.y the texel is
// copied, elsewhere eight samples at c0 / (1 + f * t) + 0.5 are summed with colour weights
// (the four outer ones only while every sample so far lay inside the texture).
// properties  (aspect ratio, 1 / height, 2 / length of (aspect, 1), unused)
// curve       (exponent, strength, unused, unused)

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
in vec2 v_centered;
in vec2 v_aspect;

uniform sampler2D texture0;
uniform vec4 curve;
uniform vec4 properties;

out vec4 fragColor;

bool inside(vec2 p) {
    return all(greaterThanEqual(p, vec2(0.0))) && all(lessThanEqual(p, vec2(1.0)));
}

void main() {
    float t = curve.y * pow(length(v_aspect) * properties.z, curve.x);
    if (abs(t) <= properties.y) {
        vec4 texel = texture(texture0, v_texture_coords);
        fragColor = vec4(grade(texel.rgb), 1.0);
        return;
    }
    const float outer[4] = float[4](-0.125, -0.25, -0.375, -0.5);
    const vec3 outerWeights[4] =
        vec3[4](vec3(1.0, 1.0, 0.0), vec3(1.0, 0.5, 0.0), vec3(1.0, 0.0, 0.0), vec3(0.5, 0.0, 0.5));
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        vec2 p = v_centered / (1.0 + outer[i] * t) + 0.5;
        if (!inside(p)) {
            break;
        }
        sum += texture(texture0, p).rgb * outerWeights[i];
    }
    sum += texture(texture0, v_texture_coords).rgb * vec3(0.5, 1.0, 0.5);
    sum += texture(texture0, v_centered / (1.0 + 0.125 * t) + 0.5).rgb * vec3(0.0, 1.0, 1.0);
    sum += texture(texture0, v_centered / (1.0 + 0.25 * t) + 0.5).rgb * vec3(0.0, 0.5, 1.0);
    sum += texture(texture0, v_centered / (1.0 + 0.375 * t) + 0.5).rgb * vec3(0.0, 0.0, 1.0);
    fragColor = vec4(grade(sum * 0.25), 1.0);
}
