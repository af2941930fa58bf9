#version 330 core

// Sharpening against a 3 x 3 blur: each texel's luminance is pushed away from the blur's
// along a smooth curve, 1.5 times as far, and the colour follows its luminance. Opaque.

in vec4 v_color;
in vec2 v_texture_coords;
in vec4 v_direct[2];
in vec4 v_diagonal[2];

uniform sampler2D texture0;

out vec4 fragColor;

const vec3 luminanceWeights = vec3(0.3278688, 0.6557377, 0.01639344);

void main() {
    vec3 centre = texture(texture0, v_texture_coords).rgb;
    vec3 direct = texture(texture0, v_direct[0].xy).rgb + texture(texture0, v_direct[0].zw).rgb +
                  texture(texture0, v_direct[1].xy).rgb + texture(texture0, v_direct[1].zw).rgb;
    vec3 diagonal =
        texture(texture0, v_diagonal[0].xy).rgb + texture(texture0, v_diagonal[0].zw).rgb +
        texture(texture0, v_diagonal[1].xy).rgb + texture(texture0, v_diagonal[1].zw).rgb;
    vec3 blur = 0.225806 * centre + 0.150538 * direct + 0.0430108 * diagonal;
    float luminance = dot(centre, luminanceWeights);
    float x = clamp(((0.5 * (luminance + 1.0 - dot(blur, luminanceWeights))) - 1.0) / -1.0, 0.0,
                    1.0);
    float curve = 1.0 - 2.0 * (1.0 - luminance) * smoothstep(0.0, 1.0, x);
    fragColor = vec4(mix(luminance, curve, 1.5) * centre / luminance, 1.0);
}
