// Cel-shaded counterpart of the pinstripe suit: the same cloth and stripes,
// flat-lit in two tones like the rest of the drawn characters, with the
// sun's shadow as a hard edge and a thin rim on the lit side.
uniform vec4 color_traje = vec4(0.16, 0.16, 0.19, 1.0);
uniform vec4 color_raya = vec4(0.74, 0.74, 0.78, 1.0);
uniform sampler2D tejido;
uniform float rayas = 14.0;
uniform float escala_tejido = 6.0;

void fragment() {
    float trama = mix(1.0, texture(tejido, UV * escala_tejido).r, 0.5);
    float u = fract(UV.x * rayas);
    float raya = 1.0 - step(0.07, abs(u - 0.5));
    ALBEDO = mix(color_traje.rgb * trama, color_raya.rgb, raya * 0.5);
    ROUGHNESS = 1.0;
    METALLIC = 0.0;
    SPECULAR = 0.0;
}

void light() {
    float lado = smoothstep(-0.02, 0.06, dot(NORMAL, LIGHT));
    float sombra = LIGHT_IS_DIRECTIONAL ? smoothstep(0.35, 0.65, SHADOW) : 1.0;
    float alcance = LIGHT_IS_DIRECTIONAL ? 1.0 : smoothstep(0.0, 0.15, ATTENUATION) * ATTENUATION;
    float luz = lado * sombra;
    // Dark cloth keeps more of the shaded tone than the other materials, so
    // the suit does not sink into a black shape.
    DIFFUSE_LIGHT += LIGHT_COLOR * alcance * mix(0.42, 0.9, luz);
    float borde = smoothstep(0.62, 0.7, 1.0 - max(dot(NORMAL, VIEW), 0.0));
    SPECULAR_LIGHT += LIGHT_COLOR * alcance * borde * luz * 0.22;
}
