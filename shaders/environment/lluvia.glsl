#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_disabled
// Falling rain: every instance is one drop standing on the ground point it
// lands on; it falls from above in a loop, slanted by the wind, drawn as a
// thin streak turned toward the camera. Weaker rain shows fewer drops.
uniform float tiempo_lluvia = 0.0;
uniform float intensidad_lluvia = 0.0;
uniform float luz_dia = 1.0;
uniform float viento = 0.0;
uniform vec2 direccion_viento = vec2(0.94, 0.34);

const float ALTURA = 9.0;
const float LARGO = 0.75;
const float ANCHO = 0.035;

varying float alfa;

void vertex() {
    vec3 suelo = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    vec3 semilla = COLOR.rgb;
    float velocidad = 13.0 + 5.0 * semilla.b;
    float t = fract(tiempo_lluvia * velocidad / ALTURA + semilla.r);
    // Slant: the wind carries the drop downwind while it falls.
    vec3 caida = normalize(vec3(direccion_viento.x * viento * 0.45, -1.0, direccion_viento.y * viento * 0.45));
    vec3 punta = suelo - caida * (ALTURA * (1.0 - t)) / max(0.2, -caida.y);
    vec3 camara = INV_VIEW_MATRIX[3].xyz;
    vec3 lado = normalize(cross(caida, punta - camara)) * ANCHO;
    vec3 mundo = punta + lado * (UV.x - 0.5) * 2.0 - caida * LARGO * UV.y;
    float visible = step(semilla.g, intensidad_lluvia * 1.05);
    // Drops right in front of the lens would smear into wide columns.
    float cerca = smoothstep(2.0, 6.0, distance(punta, camara));
    alfa = visible * cerca * smoothstep(0.0, 0.08, t) * (0.35 + 0.3 * semilla.b);
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mix(suelo, mundo, visible), 1.0)).xyz;
}

void fragment() {
    float borde = 1.0 - abs(UV.x - 0.5) * 2.0;
    vec3 color = mix(vec3(0.32, 0.36, 0.42), vec3(0.78, 0.84, 0.92), luz_dia);
    ALBEDO = color;
    ALPHA = alfa * borde * (1.0 - 0.6 * UV.y) * clamp(intensidad_lluvia * 2.0, 0.0, 1.0);
}
