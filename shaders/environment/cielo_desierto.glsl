#pragma kind sky
// The desert sky: a day gradient that fades into a starry night, a warm band
// toward the sun at dawn and dusk, the sun's disc and glow, and an overcast
// grey that rain darkens. Clouds themselves are the dome's.
uniform float luz_dia = 1.0;
uniform float crepusculo = 0.0;
uniform vec3 direccion_sol = vec3(0.0, 1.0, 0.0);
uniform float nubosidad = 0.0;
uniform float oscuridad = 0.0;
uniform float oscuridad_lluvia = 0.0;

float azar(vec3 p) {
    return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

void sky() {
    vec3 d = normalize(EYEDIR);
    vec3 s = normalize(direccion_sol);
    float alto = clamp(d.y, 0.0, 1.0);
    float dia = clamp(luz_dia, 0.0, 1.0);

    vec3 cenit = mix(vec3(0.012, 0.018, 0.05), vec3(0.24, 0.47, 0.8), dia);
    vec3 horizonte = mix(vec3(0.05, 0.065, 0.12), vec3(0.78, 0.8, 0.8), dia);
    vec3 color = mix(horizonte, cenit, pow(alto, 0.5));

    // Dawn and dusk: warm near the horizon, strongest on the sun's side.
    float hacia_sol = dot(normalize(vec3(d.x, 0.0, d.z) + vec3(1e-5)), normalize(vec3(s.x, 0.0, s.z) + vec3(1e-5)));
    float banda = exp(-alto * 5.0) * (0.35 + 0.65 * clamp(hacia_sol * 0.5 + 0.5, 0.0, 1.0));
    color = mix(color, vec3(0.98, 0.48, 0.2), clamp(crepusculo, 0.0, 1.0) * banda * 0.85);
    color += vec3(0.35, 0.12, 0.18) * crepusculo * exp(-alto * 2.0) * (1.0 - banda) * 0.4;

    // The sun: disc and glow, dimmed by the clouds.
    float cielo_abierto = 1.0 - 0.85 * clamp(nubosidad, 0.0, 1.0);
    float c = max(dot(d, s), 0.0);
    vec3 tono_sol = mix(vec3(1.0, 0.55, 0.25), vec3(1.0, 0.95, 0.85), smoothstep(0.0, 0.5, s.y));
    float visible_sol = smoothstep(-0.06, 0.02, s.y);
    color += tono_sol * (pow(c, 900.0) * 6.0 + pow(c, 40.0) * 0.35 + pow(c, 6.0) * 0.12 * (0.4 + crepusculo)) *
             visible_sol * cielo_abierto;

    // Night: stars, and a faint moonless glow at the horizon.
    float noche = (1.0 - smoothstep(0.0, 0.45, dia)) * cielo_abierto;
    vec3 celda = floor(d * 220.0);
    float estrella = step(0.9975, azar(celda)) * smoothstep(0.02, 0.25, d.y);
    color += vec3(0.85, 0.9, 1.0) * estrella * noche * (0.5 + 0.5 * azar(celda + 3.1));

    // Overcast: a grey lid that follows the light of the hour; rain darkens it.
    float gris = mix(0.03, 0.62, dia) * mix(1.0, 0.55, clamp(oscuridad, 0.0, 1.0)) *
                 mix(1.0, 0.6, clamp(oscuridad_lluvia, 0.0, 1.0));
    color = mix(color, vec3(gris * 0.96, gris, gris * 1.04), clamp(nubosidad, 0.0, 1.0) * 0.9);

    // Below the horizon, past the end of the ground: far sand in the haze
    // and the light of the hour, so the ground's edge does not show.
    if (d.y < 0.0) {
        vec3 suelo = mix(vec3(0.05, 0.045, 0.045), vec3(0.74, 0.62, 0.47), dia) *
                     mix(1.0, 0.62, clamp(nubosidad, 0.0, 1.0));
        color = mix(color, suelo, smoothstep(0.0, 0.012, -d.y));
    }
    COLOR = color;
}
