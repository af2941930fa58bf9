#version 330 core

// The album's stickers. A texel with red = green is grey artwork, tinted by the vertex colour.
// Other texels carry a mask: with a vertex colour of red 0 they show the grey 1 - g / r,
// else the grey r; either way at the vertex colour's alpha times the texel's.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;

out vec4 fragColor;

void main() {
    vec4 texel = texture(texture0, v_texture_coords);
    if (texel.r == texel.g) {
        fragColor = v_color * vec4(texel.r, texel.r, texel.r, texel.a);
    } else if (v_color.r == 0.0) {
        fragColor = vec4(vec3(1.0 - texel.g / texel.r), v_color.a * texel.a);
    } else {
        fragColor = vec4(vec3(texel.r), v_color.a * texel.a);
    }
}
