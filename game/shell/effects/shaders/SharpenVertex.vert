#version 330 core

// The sharpen pass's vertex stage: the texture coordinates of the eight neighbouring texels,
// one view texel (u_viewTexel: 1 / view width, 1 / view height) apart; the view and the
// sharpened texture are the same size.
//
//   v_diagonal[0].xy  v_direct[0].zw  v_diagonal[0].zw       up is +v
//   v_direct[0].xy    centre          v_direct[1].xy
//   v_diagonal[1].xy  v_direct[1].zw  v_diagonal[1].zw

in vec4 a_color0;
in vec3 a_position;
in vec2 a_texcoord0;

uniform mat4 u_model[32];
uniform vec4 u_viewTexel;

out vec4 v_color;
out vec2 v_texture_coords;
out vec4 v_direct[2];
out vec4 v_diagonal[2];

void main() {
    vec2 dx = vec2(u_viewTexel.x, 0.0);
    vec2 dy = vec2(0.0, u_viewTexel.y);
    v_color = a_color0;
    v_texture_coords = a_texcoord0;
    v_direct[0] = vec4(a_texcoord0 - dx, a_texcoord0 + dy);
    v_direct[1] = vec4(a_texcoord0 + dx, a_texcoord0 - dy);
    v_diagonal[0] = vec4(a_texcoord0 - dx + dy, a_texcoord0 + dx + dy);
    v_diagonal[1] = vec4(a_texcoord0 - dx - dy, a_texcoord0 + dx - dy);
    gl_Position = u_model[0] * vec4(a_position, 1.0);
}
