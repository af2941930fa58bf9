#version 330 core

// A blurred shadow: the texture's alpha blurred horizontally, drawn black.
// 29 taps 0.002 apart in texture coordinates along u, weighted by distance from the
// centre; on each side the taps stop at the first one that would leave the texture.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;

out vec4 fragColor;

const float weights[15] = float[15](0.06747, 0.066542, 0.063832, 0.05956, 0.054054, 0.047716,
                                    0.04097, 0.034216, 0.027795, 0.021961, 0.016878, 0.012617,
                                    0.009173, 0.006488, 0.004463);
const vec2 stepSize = vec2(0.002, 0.0);

bool inside(vec2 p) {
    return all(greaterThanEqual(p, vec2(0.0))) && all(lessThanEqual(p, vec2(1.0)));
}

void main() {
    vec4 sum = texture(texture0, v_texture_coords) * weights[0];
    for (int k = 1; k < 15; ++k) {
        vec2 p = v_texture_coords + stepSize * float(k);
        if (!inside(p)) {
            break;
        }
        sum += texture(texture0, p) * weights[k];
    }
    for (int k = 1; k < 15; ++k) {
        vec2 p = v_texture_coords - stepSize * float(k);
        if (!inside(p)) {
            break;
        }
        sum += texture(texture0, p) * weights[k];
    }
    fragColor = vec4(0.0, 0.0, 0.0, sum.a * v_color.a);
}
