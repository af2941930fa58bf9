#version 330 core

// The post-processing pass over the frame: gamma and film grain.
// properties.x  gamma exponent: the colour is raised to 1 / properties.x
// properties.y  amount of noise, 0..1
// properties.z  a fresh random seed in [0, 1) every frame

in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform vec4 properties;

out vec4 fragColor;

void main() {
    vec4 s = texture(texture0, v_texture_coords);
    float grain = fract(sin(dot(gl_FragCoord.xy * properties.z, vec2(12.9898, 78.233))) * 43758.55);
    float n = properties.y * (grain - 0.5);
    fragColor = vec4(pow(s.rgb, vec3(1.0 / properties.x)) + n, 1.0);
}
