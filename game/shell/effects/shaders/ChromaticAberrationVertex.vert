#version 330 core

// The lens effects' vertex stage: besides colour and texture coordinates it hands on the
// texture coordinates around the centre, c0 = (u, v) - 0.5, and the same corrected for the
// aspect ratio, c1 = (c0.x * properties.x, c0.y).
// properties  (aspect ratio, 1 / height, 2 / length of (aspect, 1), unused)

in vec4 a_color0;
in vec3 a_position;
in vec2 a_texcoord0;

uniform mat4 u_model[32];
uniform vec4 properties;

out vec4 v_color;
out vec2 v_texture_coords;
out vec2 v_centered;
out vec2 v_aspect;

void main() {
    v_color = a_color0;
    v_texture_coords = a_texcoord0;
    v_centered = a_texcoord0 - 0.5;
    v_aspect = vec2(v_centered.x * properties.x, v_centered.y);
    gl_Position = u_model[0] * vec4(a_position, 1.0);
}
