#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_disabled
// Wind dust: long faint streaks skimming the ground along the wind, each
// pulsing in and out over the cycle, over a field that repeats every 28 m.
uniform float tiempo_viento = 0.0;
uniform float ciclo_viento = 0.0;
uniform float intensidad_viento = 0.0;
uniform vec2 direccion_viento = vec2(0.94, 0.34);
uniform vec2 desplazamiento_viento = vec2(0.0, 0.0);
uniform float luz_dia = 1.0;

const float CAMPO = 28.0;

varying vec4 semilla;
varying float cerca;
varying vec2 cuadro;

void vertex() {
    semilla = COLOR;
    cuadro = VERTEX.xy + vec2(0.5);
    vec2 lugar = mod(semilla.xy * CAMPO + desplazamiento_viento * 3.0, CAMPO) - CAMPO * 0.5;
    cerca = smoothstep(CAMPO * 0.5, CAMPO * 0.5 - 3.0, max(abs(lugar.x), abs(lugar.y))) *
            smoothstep(2.5, 6.0, distance(vec3(lugar.x, 0.0, lugar.y), INV_VIEW_MATRIX[3].xyz));
    vec3 a_lo_largo = normalize(vec3(direccion_viento.x, 0.0, direccion_viento.y));
    vec3 arriba = vec3(0.0, 1.0, 0.0);
    float largo = 2.5 + 3.5 * semilla.z;
    float ola = sin(tiempo_viento * 2.0 + semilla.w * 6.2831853) * 0.08;
    vec3 mundo = vec3(lugar.x, 0.2 + 2.2 * semilla.w + ola, lugar.y) + a_lo_largo * VERTEX.x * largo +
                 arriba * VERTEX.y * (0.7 + 0.6 * semilla.z);
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mundo, 1.0)).xyz;
}

void fragment() {
    float pulso = 0.5 + 0.5 * sin(6.2831853 * (ciclo_viento * 3.0 + semilla.z));
    float perfil = smoothstep(0.0, 0.3, cuadro.x) * smoothstep(1.0, 0.55, cuadro.x) * smoothstep(0.0, 0.2, cuadro.y) *
                   smoothstep(1.0, 0.8, cuadro.y);
    // A few thin wisps per streak, dashes racing along them with the wind.
    float hebras = pow(abs(sin((cuadro.y * 3.0 + semilla.w) * 3.14159265)), 6.0);
    float rachas = smoothstep(-0.3, 0.9, sin(6.2831853 * (cuadro.x * 1.5 - tiempo_viento * (0.8 + 0.6 * semilla.x) + semilla.y)));
    ALBEDO = mix(vec3(0.2, 0.18, 0.16), vec3(0.98, 0.93, 0.84), luz_dia);
    ALPHA = clamp(intensidad_viento, 0.0, 1.0) * 0.8 * perfil * hebras * (0.35 + 0.65 * rachas) *
            (0.5 + 0.5 * pulso) * cerca;
}
