#version 330 core
// Shows the view's texel size scaled so that a 64 x 32 view gives (0.25, 0.25).
uniform vec4 u_viewTexel;
out vec4 fragColor;

void main() {
    fragColor = vec4(u_viewTexel.x * 16.0, u_viewTexel.y * 8.0, 0.0, 1.0);
}
