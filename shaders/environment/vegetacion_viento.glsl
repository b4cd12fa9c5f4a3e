// Desert shrubs bending with the wind: the higher a vertex stands above the
// shrub's base, the further it leans downwind, with a gust rhythm of its own.
uniform vec4 color_base = vec4(0.5, 0.48, 0.26, 1.0);
uniform float tiempo_viento = 0.0;
uniform float intensidad_viento = 0.0;
uniform vec2 direccion_viento = vec2(0.94, 0.34);
// Merged shrubs keep their colours in their vertices.
uniform bool color_vertices = false;

void vertex() {
    vec3 mundo = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    vec3 base = MODEL_MATRIX[3].xyz;
    float alto = clamp(mundo.y - base.y + 0.25, 0.0, 0.8);
    float fase = dot(base.xz, vec2(0.37, 0.61));
    float racha = 0.55 + 0.45 * sin(tiempo_viento * (1.7 + intensidad_viento) + fase);
    float temblor = sin(tiempo_viento * 7.3 + fase * 3.0 + mundo.y * 4.0) * 0.25;
    vec2 empuje = normalize(direccion_viento + vec2(1e-6, 0.0)) * intensidad_viento * alto * 0.22 * (racha + temblor);
    mundo.xz += empuje;
    mundo.y -= length(empuje) * 0.3;
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mundo, 1.0)).xyz;
}

void fragment() {
    ALBEDO = color_base.rgb;
    if (color_vertices) ALBEDO *= COLOR.rgb;
    ROUGHNESS = 0.9;
}
