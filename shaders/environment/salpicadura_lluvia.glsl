#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_disabled
// A splash ring widening and fading on the ground where a drop lands.
uniform float tiempo_lluvia = 0.0;
uniform float intensidad_lluvia = 0.0;
uniform float luz_dia = 1.0;

varying float vida;
varying float visible;

void vertex() {
    vec3 suelo = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    vec3 semilla = COLOR.rgb;
    vida = fract(tiempo_lluvia * (1.6 + 0.8 * semilla.b) + semilla.r);
    visible = step(semilla.g, intensidad_lluvia * 1.05);
    float radio = mix(0.05, 0.32, vida) * visible;
    vec3 mundo = suelo + vec3((UV.x - 0.5) * 2.0 * radio, 0.03, (UV.y - 0.5) * 2.0 * radio);
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mundo, 1.0)).xyz;
}

void fragment() {
    float d = length(UV - vec2(0.5)) * 2.0;
    float anillo = smoothstep(0.55, 0.8, d) * (1.0 - smoothstep(0.85, 1.0, d));
    ALBEDO = mix(vec3(0.35, 0.38, 0.44), vec3(0.85, 0.9, 0.96), luz_dia);
    ALPHA = anillo * (1.0 - vida) * 0.6 * visible;
}
