// Cel-shaded counterpart of the pinstripe suit: the same cloth and stripes,
// lit in three flat bands for the drawn look.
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
    SPECULAR = 0.0;
}

void light() {
    float ndl = dot(NORMAL, LIGHT);
    float banda = ndl > 0.45 ? 1.0 : (ndl > 0.0 ? 0.6 : 0.25);
    DIFFUSE_LIGHT += LIGHT_COLOR * ATTENUATION * banda;
}
