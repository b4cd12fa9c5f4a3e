#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_front
// The cloud dome: drifting fractal clouds over the arena, lit by the hour,
// darkened by cloud and rain, tinted by sand and washed out by fog. Seen from
// inside, fading at the horizon.
uniform float tiempo_nubes = 0.0;
uniform vec2 desplazamiento_nubes = vec2(0.0, 0.0);
uniform float intensidad_niebla = 0.0;
uniform float intensidad_arena = 0.0;
uniform float luz_dia = 1.0;
uniform float nubosidad = 0.0;
uniform float oscuridad = 0.0;
uniform float oscuridad_lluvia = 0.0;

varying vec3 local;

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

float fractal(vec2 p) {
    float suma = 0.0;
    float peso = 0.5;
    for (int i = 0; i < 5; ++i) {
        suma += peso * ruido(p);
        p = p * 2.03 + vec2(1.7, 9.2);
        peso *= 0.5;
    }
    return suma;
}

void vertex() {
    local = VERTEX;
}

void fragment() {
    vec3 d = normalize(local);
    float alto = d.y;
    // Onto a flat cloud layer above the arena, so clouds shrink toward the horizon.
    vec2 plano = d.xz / (alto + 0.18) * 0.9;
    float t = tiempo_nubes * 0.004;
    vec2 p = plano + desplazamiento_nubes * 6.0;
    float forma = fractal(p * 1.3 + vec2(t, -t * 0.5));
    forma = forma * 0.75 + 0.25 * fractal(p * 3.1 - vec2(t * 1.7, t));

    float cubierta = clamp(nubosidad, 0.0, 1.0);
    // A few thin clouds even on a clear day; a closed lid when overcast.
    float umbral = mix(0.62, 0.18, cubierta);
    float densidad = smoothstep(umbral, umbral + mix(0.22, 0.4, cubierta), forma);
    densidad = max(densidad, smoothstep(0.75, 1.0, cubierta) * 0.85);

    float dia = clamp(luz_dia, 0.0, 1.0);
    vec3 claro = mix(vec3(0.07, 0.08, 0.12), vec3(1.0, 0.98, 0.95), dia);
    vec3 sombra = mix(vec3(0.035, 0.04, 0.06), vec3(0.62, 0.65, 0.7), dia);
    vec3 color = mix(claro, sombra, smoothstep(0.3, 0.95, forma) * 0.7 + cubierta * 0.25);
    color *= mix(1.0, 0.5, clamp(oscuridad, 0.0, 1.0)) * mix(1.0, 0.62, clamp(oscuridad_lluvia, 0.0, 1.0));
    color = mix(color, vec3(0.76, 0.6, 0.42) * mix(0.15, 1.0, dia), clamp(intensidad_arena, 0.0, 1.0) * 0.6);
    float bruma = clamp(intensidad_niebla, 0.0, 1.0);
    color = mix(color, vec3(0.7, 0.74, 0.78) * mix(0.12, 1.0, dia), bruma * 0.5);

    float horizonte = smoothstep(0.0, 0.12, alto);
    ALBEDO = color;
    ALPHA = clamp(densidad * horizonte * (1.0 - 0.4 * bruma) * mix(0.7, 0.95, cubierta), 0.0, 1.0);
}
