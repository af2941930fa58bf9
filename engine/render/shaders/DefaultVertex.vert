#version 330 core

// Every default program's vertex stage: positions in the space of the draw's projection,
// which the renderer sets as the draw's transform (u_model[0]).

in vec4 a_color0;
in vec3 a_position;
in vec2 a_texcoord0;

uniform mat4 u_model[32];

out vec4 v_color;
out vec2 v_texture_coords;

void main() {
    v_color = a_color0;
    v_texture_coords = a_texcoord0;
    gl_Position = u_model[0] * vec4(a_position, 1.0);
}
