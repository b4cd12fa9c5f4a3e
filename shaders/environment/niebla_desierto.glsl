#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_disabled
// Low fog banks drifting slowly with the wind: broad soft sheets turned toward
// the camera, their shapes breathing with the slow cycle.
uniform float intensidad_niebla = 0.0;
uniform float ciclo_viento = 0.0;
uniform vec2 desplazamiento_viento = vec2(0.0, 0.0);
uniform float luz_dia = 1.0;

const float CAMPO = 28.0;

varying vec4 semilla;
varying float cerca;

float azar(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float ruido(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(azar(i), azar(i + vec2(1.0, 0.0)), u.x), mix(azar(i + vec2(0.0, 1.0)), azar(i + vec2(1.0, 1.0)), u.x),
               u.y);
}

void vertex() {
    semilla = COLOR;
    // The field repeats every 28 m, the period of the drift.
    vec2 lugar = mod(semilla.xy * CAMPO + desplazamiento_viento, CAMPO) - CAMPO * 0.5;
    cerca = smoothstep(CAMPO * 0.5, CAMPO * 0.5 - 4.0, max(abs(lugar.x), abs(lugar.y)));
    float ancho = 9.0 + 7.0 * semilla.z;
    float alto = 2.2 + 1.8 * semilla.w;
    vec3 derecha = normalize(vec3(INV_VIEW_MATRIX[0].x, 0.0, INV_VIEW_MATRIX[0].z));
    vec3 mundo = vec3(lugar.x, 0.0, lugar.y) + derecha * (UV.x - 0.5) * ancho + vec3(0.0, UV.y * alto - 0.3, 0.0);
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mundo, 1.0)).xyz;
}

void fragment() {
    float angulo = 6.2831853 * (ciclo_viento + semilla.w);
    vec2 p = UV * vec2(3.0, 1.5) + semilla.xy * 17.0 + vec2(cos(angulo), sin(angulo)) * 0.6;
    float forma = ruido(p) * 0.6 + ruido(p * 2.3) * 0.4;
    float borde = smoothstep(0.0, 0.3, UV.x) * smoothstep(1.0, 0.7, UV.x) * smoothstep(1.0, 0.35, UV.y) *
                  smoothstep(0.0, 0.12, UV.y);
    ALBEDO = mix(vec3(0.2, 0.22, 0.27), vec3(0.86, 0.86, 0.84), luz_dia);
    ALPHA = clamp(intensidad_niebla, 0.0, 1.0) * 0.55 * borde * smoothstep(0.25, 0.75, forma) * cerca;
}
