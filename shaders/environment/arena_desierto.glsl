#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_disabled
// The sand storm, two meshes on one program: broad drifting veils of dust
// (granos false) and fast skipping grains (granos true), carried along the
// wind over a field that repeats every 28 m, the period of the drift.
uniform bool granos = false;
uniform float intensidad_arena = 0.0;
uniform float ciclo_viento = 0.0;
uniform vec2 desplazamiento_viento = vec2(0.0, 0.0);
uniform vec2 direccion_viento = vec2(1.0, 0.0);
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
    // Grains travel twice the drift: still a whole number of periods.
    vec2 lugar = mod(semilla.xy * CAMPO + desplazamiento_viento * (granos ? 2.0 : 1.0), CAMPO) - CAMPO * 0.5;
    cerca = smoothstep(CAMPO * 0.5, CAMPO * 0.5 - 3.0, max(abs(lugar.x), abs(lugar.y)));
    vec3 derecha = normalize(vec3(INV_VIEW_MATRIX[0].x, 0.0, INV_VIEW_MATRIX[0].z));
    vec3 mundo;
    if (granos) {
        float salto = fract(semilla.w + ciclo_viento * 4.0);
        float altura = 0.05 + (0.3 + 1.6 * semilla.z) * sin(3.14159265 * salto);
        vec3 arriba = INV_VIEW_MATRIX[1].xyz;
        vec3 a_lo_largo = normalize(vec3(direccion_viento.x, 0.0, direccion_viento.y));
        float tam = 0.05 + 0.05 * semilla.z;
        mundo = vec3(lugar.x, altura, lugar.y) + a_lo_largo * (UV.x - 0.5) * tam * 4.0 + arriba * (UV.y - 0.5) * tam;
    } else {
        float ancho = 6.0 + 6.0 * semilla.z;
        float alto = 2.0 + 3.0 * semilla.w;
        mundo = vec3(lugar.x, UV.y * alto - 0.2, lugar.y) + derecha * (UV.x - 0.5) * ancho;
    }
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mundo, 1.0)).xyz;
}

void fragment() {
    vec3 arena = mix(vec3(0.22, 0.18, 0.15), vec3(0.86, 0.68, 0.45), luz_dia);
    float fuerza = clamp(intensidad_arena, 0.0, 1.0);
    if (granos) {
        float d = length((UV - vec2(0.5)) * vec2(1.0, 2.0));
        ALBEDO = arena * 0.9;
        ALPHA = fuerza * (1.0 - smoothstep(0.3, 0.5, d)) * cerca * 0.9;
    } else {
        float angulo = 6.2831853 * (ciclo_viento + semilla.x);
        vec2 p = UV * vec2(2.5, 1.8) + semilla.zw * 13.0 + vec2(cos(angulo), sin(angulo)) * 0.8;
        float forma = ruido(p) * 0.55 + ruido(p * 2.7 + 3.1) * 0.45;
        float borde = smoothstep(0.0, 0.3, UV.x) * smoothstep(1.0, 0.7, UV.x) * smoothstep(1.0, 0.3, UV.y) *
                      smoothstep(0.0, 0.1, UV.y);
        ALBEDO = arena;
        ALPHA = fuerza * 0.5 * borde * smoothstep(0.2, 0.8, forma) * cerca;
    }
}
