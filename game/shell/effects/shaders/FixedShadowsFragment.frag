#version 330 core

// The background's shadow layer.
// texture0 is the baked shadow mask (alpha), texture1 the light target (red): where light
// falls the shadow gives way; near the top of the target the light counts a little less.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec4 u_viewTexel;

out vec4 fragColor;

void main() {
    float s = 0.45 * texture(texture0, v_texture_coords).a;
    float y = 1.0 - gl_FragCoord.y * u_viewTexel.y;
    float g = 1.0 - y >= 0.8 ? (y - 0.2) / 0.2 : 0.0;
    float light = texture(texture1, v_texture_coords).r;
    float alpha = mix(v_color.a + 0.7 * s, 0.6 * s, (1.0 + 0.2 * g) * light);
    fragColor = vec4(v_color.rgb * v_color.a, alpha);
}
