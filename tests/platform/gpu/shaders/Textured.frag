#version 330 core
uniform sampler2D texture0;
in vec4 v_color;
in vec2 v_texcoord;
out vec4 fragColor;

void main() {
    fragColor = v_color * texture(texture0, v_texcoord);
}
