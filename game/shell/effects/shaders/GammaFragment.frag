#version 330 core

// The texture's red channel raised to 1 / amount.x, as a coverage of the vertex colour;
// opaque.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform vec4 amount;

out vec4 fragColor;

void main() {
    float texel = texture(texture0, v_texture_coords).r;
    fragColor = vec4(v_color.rgb * pow(texel, 1.0 / amount.x), 1.0);
}
