#version 330 core

// The vertex colour with the texture's alpha added as shadow: alpha grows by
// 0.7 * amount.x * texture alpha.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform vec4 amount;

out vec4 fragColor;

void main() {
    float texel = texture(texture0, v_texture_coords).a;
    fragColor = vec4(v_color.rgb * v_color.a, v_color.a + 0.7 * amount.x * texel);
}
