#version 330 core

// Chromatic aberration: colour fringes that grow towards the edges.
// Away from the centre the colour channels are read from slightly different distances:
// t = curve.y * (|c1| * properties.z)^curve.x; where |t| <= properties.y the texel is
// copied, elsewhere eight samples at c0 / (1 + f * t) + 0.5 are summed with colour weights
// (the four outer ones only while every sample so far lay inside the texture).
// properties  (aspect ratio, 1 / height, 2 / length of (aspect, 1), unused)
// curve       (exponent, strength, unused, unused)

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
        fragColor = texel;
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
    fragColor = vec4(sum * 0.25, 1.0);
}
