// The character's cel shading, fading out with `alfa` (a dropped piece).
uniform vec4 color_base = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D textura_color;
uniform bool usar_textura = false;
uniform float alfa = 1.0;

void fragment() {
    vec4 c = color_base;
    if (usar_textura) c *= texture(textura_color, UV);
    ALBEDO = c.rgb;
    ALPHA = c.a * alfa;
    ROUGHNESS = 1.0;
    METALLIC = 0.0;
    SPECULAR = 0.0;
}

void light() {
    float lado = smoothstep(-0.02, 0.06, dot(NORMAL, LIGHT));
    float sombra = LIGHT_IS_DIRECTIONAL ? smoothstep(0.35, 0.65, SHADOW) : 1.0;
    float alcance = LIGHT_IS_DIRECTIONAL ? 1.0 : smoothstep(0.0, 0.15, ATTENUATION) * ATTENUATION;
    float luz = lado * sombra;
    DIFFUSE_LIGHT += LIGHT_COLOR * alcance * mix(0.3, 0.82, luz);
    float borde = smoothstep(0.62, 0.7, 1.0 - max(dot(NORMAL, VIEW), 0.0));
    SPECULAR_LIGHT += LIGHT_COLOR * alcance * borde * luz * 0.18;
}
