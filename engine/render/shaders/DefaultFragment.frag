#version 330 core

// Colour times the texture.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;

out vec4 fragColor;

void main() {
    fragColor = v_color * texture(texture0, v_texture_coords);
}
