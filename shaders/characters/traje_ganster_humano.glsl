// The human gangster's pinstripe suit: a woven fabric picture under thin
// chalk stripes that run along each piece of the suit.
uniform vec4 color_traje = vec4(0.16, 0.16, 0.19, 1.0);
uniform vec4 color_raya = vec4(0.74, 0.74, 0.78, 1.0);
uniform sampler2D tejido;
uniform float rayas = 14.0;
uniform float escala_tejido = 6.0;

void fragment() {
    float trama = texture(tejido, UV * escala_tejido).r;
    float u = fract(UV.x * rayas);
    float raya = 1.0 - smoothstep(0.03, 0.09, abs(u - 0.5));
    vec3 tela = color_traje.rgb * trama;
    ALBEDO = mix(tela, color_raya.rgb, raya * 0.5);
    ROUGHNESS = 0.8;
    SPECULAR = 0.22;
}
