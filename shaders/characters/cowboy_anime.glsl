// Cel shading of a character: the colour (and colour texture) in two flat
// tones split by the light's side, the sun's shadow taken as a hard edge,
// and a thin rim of light on the lit side.
uniform vec4 color_base = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D textura_color;
uniform bool usar_textura = false;

void fragment() {
    vec4 c = color_base;
    if (usar_textura) c *= texture(textura_color, UV);
    ALBEDO = c.rgb;
    ROUGHNESS = 1.0;
    METALLIC = 0.0;
    SPECULAR = 0.0;
}

void light() {
    float lado = smoothstep(-0.02, 0.06, dot(NORMAL, LIGHT));
    float sombra = LIGHT_IS_DIRECTIONAL ? smoothstep(0.35, 0.65, SHADOW) : 1.0;
    float alcance = LIGHT_IS_DIRECTIONAL ? 1.0 : smoothstep(0.0, 0.15, ATTENUATION) * ATTENUATION;
    float luz = lado * sombra;
    // The shaded tone keeps some light, so dark cloth still reads; the lit one
    // stays below full so bright colours keep their hue under a strong sun.
    DIFFUSE_LIGHT += LIGHT_COLOR * alcance * mix(0.3, 0.82, luz);
    float borde = smoothstep(0.62, 0.7, 1.0 - max(dot(NORMAL, VIEW), 0.0));
    SPECULAR_LIGHT += LIGHT_COLOR * alcance * borde * luz * 0.18;
}
