#version 330 core

// A pool of light around properties.xy (window pixels, origin at the bottom left) of radius
// properties.x, dimmed where the texture's red channel is bright, with film grain seeded by
// properties.z; the vertex colour scaled by the light.
// properties  (centre x, centre y, grain seed factor, unused)

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform vec4 properties;

out vec4 fragColor;

void main() {
    float d = distance(gl_FragCoord.xy, properties.xy);
    float n = fract(sin(dot(gl_FragCoord.xy * properties.z, vec2(12.9898, 78.233))) * 43758.55);
    float texel = texture(texture0, v_texture_coords).r;
    float light = clamp(1.0 - max(min(4.0 * (1.0 - d / properties.x), 1.0), texel) +
                            0.1625 * (n - 0.5),
                        0.0, 1.0);
    fragColor = v_color * light;
}
