#version 330 core

// A spotlight of full colour: inside a circle around center.xy (window pixels, origin at the
// bottom left) the texture is drawn white and desaturated by properties.x; outside it takes
// the vertex colour darkened by properties.y. The texture is read as luminance (r) and alpha
// (g); the result is premultiplied.
// properties  (desaturation inside, brightness outside, radius in pixels, unused)

in vec4 v_color;
in vec2 v_texture_coords;

uniform sampler2D texture0;
uniform vec4 center;
uniform vec4 properties;

out vec4 fragColor;

void main() {
    float inside = distance(gl_FragCoord.xy, center.xy) <= properties.z ? 1.0 : 0.0;
    vec4 texel = texture(texture0, v_texture_coords);
    vec4 colour = vec4(mix(v_color.rgb * properties.y, vec3(1.0), inside), v_color.a) *
                  vec4(texel.r, texel.r, texel.r, texel.g);
    float luminance = dot(colour.rgb, vec3(0.2126, 0.7152, 0.0722));
    colour.rgb = mix(colour.rgb, vec3(luminance), inside * properties.x);
    fragColor = vec4(colour.rgb * colour.a, colour.a);
}
