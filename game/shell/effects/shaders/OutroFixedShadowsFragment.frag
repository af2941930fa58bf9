#version 330 core

// The shadow layer of the chapter ending: fainter under light, with the light read
// turned half round while properties.x > 0.5, and a touch darker.
// texture0 is the baked shadow mask (alpha), texture1 the light target (red): where light
// falls the shadow gives way; near the top of the target the light counts a little less.

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform sampler2D texture1;
uniform vec4 u_viewTexel;
uniform vec4 properties;

out vec4 fragColor;

void main() {
    float s = 0.45 * texture(texture0, v_texture_coords).a;
    float y = 1.0 - gl_FragCoord.y * u_viewTexel.y;
    float g = 1.0 - y >= 0.8 ? (y - 0.2) / 0.2 : 0.0;
    vec2 lightAt = properties.x > 0.5 ? vec2(1.0) - v_texture_coords : v_texture_coords;
    float light = texture(texture1, lightAt).r;
    float alpha = mix(v_color.a + 0.7 * s, 0.2125 * s, (1.0 + 0.2 * g) * light);
    fragColor = vec4(v_color.rgb * v_color.a, alpha);
    fragColor = mix(fragColor, vec4(0.0, 0.0, 0.0, 1.0), 0.0625);
}
