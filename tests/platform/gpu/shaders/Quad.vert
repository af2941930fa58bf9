#version 330 core
// Shared by the layer's tests and its benchmark: colour and texture coordinates pass through,
// the position goes through the draw's transform.
in vec4 a_color0;
in vec3 a_position;
in vec2 a_texcoord0;
uniform mat4 u_model[32];
out vec4 v_color;
out vec2 v_texcoord;

void main() {
    v_color = a_color0;
    v_texcoord = a_texcoord0;
    gl_Position = u_model[0] * vec4(a_position, 1.0);
}
