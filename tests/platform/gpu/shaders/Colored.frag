#version 330 core
in vec4 v_color;
in vec2 v_texcoord;
out vec4 fragColor;

void main() {
    fragColor = v_color;
}
