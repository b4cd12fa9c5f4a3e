// Charcoal suit cloth with thin chalk pinstripes running along the pieces.
uniform vec4 color_traje = vec4(0.16, 0.16, 0.19, 1.0);
uniform vec4 color_raya = vec4(0.72, 0.72, 0.76, 1.0);
uniform float rayas = 14.0;

void fragment() {
    float u = fract(UV.x * rayas);
    float raya = 1.0 - smoothstep(0.03, 0.09, abs(u - 0.5));
    ALBEDO = mix(color_traje.rgb, color_raya.rgb, raya * 0.55);
    ROUGHNESS = 0.82;
    SPECULAR = 0.25;
}
