// Manga screen: the 3D view with a fine halftone in its shadows, a warm paper
// tint and a soft vignette. Drawn over the 3D view, beneath the interface.
#pragma kind canvas

void fragment() {
    vec3 c = texture(SCREEN_TEXTURE, SCREEN_UV).rgb;
    float luz = dot(c, vec3(0.299, 0.587, 0.114));
    // Dots on a 45-degree grid, 5 px apart; they grow as the picture darkens.
    vec2 p = FRAGCOORD.xy * 0.7071;
    vec2 celda = fract(vec2(p.x + p.y, p.x - p.y) / 5.0) - 0.5;
    float radio = (1.0 - smoothstep(0.08, 0.5, luz)) * 0.42;
    float punto = 1.0 - smoothstep(radio - 0.06, radio + 0.06, length(celda));
    c = mix(c, c * 0.55, punto * 0.55);
    c = mix(c, c * vec3(1.03, 1.0, 0.94), 0.6);
    vec2 centro = SCREEN_UV - 0.5;
    c *= 1.0 - 0.22 * smoothstep(0.3, 0.75, length(centro));
    COLOR = vec4(c, 1.0);
}
