#version 330 core

// The vertex colour alone.

in vec4 v_color;

out vec4 fragColor;

void main() {
    fragColor = v_color;
}
