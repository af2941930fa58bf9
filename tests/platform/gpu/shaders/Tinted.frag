#version 330 core
// The colour of a vec4 uniform, to see which value a draw received.
uniform vec4 u_tint;
out vec4 fragColor;

void main() {
    fragColor = u_tint;
}
