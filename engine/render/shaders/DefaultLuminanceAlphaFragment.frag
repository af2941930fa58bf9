#version 330 core

// Colour times a two-channel texture read as luminance (first channel) and alpha (second).

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;

out vec4 fragColor;

void main() {
    vec4 s = texture(texture0, v_texture_coords);
    fragColor = v_color * vec4(s.r, s.r, s.r, s.g);
}
