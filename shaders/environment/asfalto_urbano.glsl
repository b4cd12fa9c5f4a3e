// Street asphalt of the crossing: dark grain, worn lighter toward the kerbs,
// painted centre lines and a zebra crossing on each arm. Rain darkens it and
// makes it shine through humedad (0 dry, 1 soaked).
uniform float humedad = 0.0;

float azar(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

void fragment() {
    vec3 mundo = (INV_VIEW_MATRIX * vec4(VERTEX, 1.0)).xyz;
    float grano = azar(floor(mundo.xz * 23.0)) * 0.35 + azar(floor(mundo.xz * 4.1)) * 0.35 + 0.3 * (0.5 + 0.5 * sin(mundo.x * 0.7 + sin(mundo.z * 0.5) * 2.0));
    vec3 asfalto = mix(vec3(0.085, 0.085, 0.09), vec3(0.13, 0.125, 0.12), grano);
    float ax = abs(mundo.x);
    float az = abs(mundo.z);
    // Centre lines, broken every 3 m, outside the crossing itself.
    float linea_x = step(az, 0.07) * step(5.2, ax) * step(fract(mundo.x / 3.0), 0.55);
    float linea_z = step(ax, 0.07) * step(5.2, az) * step(fract(mundo.z / 3.0), 0.55);
    // Zebra crossings just outside the square where the streets meet.
    float cebra_x = step(5.0, ax) * step(ax, 6.6) * step(az, 4.0) * step(fract(mundo.z / 0.9), 0.5);
    float cebra_z = step(5.0, az) * step(az, 6.6) * step(ax, 4.0) * step(fract(mundo.x / 0.9), 0.5);
    float pintura = clamp(linea_x + linea_z + cebra_x + cebra_z, 0.0, 1.0) * (0.75 + 0.25 * grano);
    vec3 color = mix(asfalto, vec3(0.46, 0.43, 0.35), pintura);
    float h = clamp(humedad, 0.0, 1.0);
    ALBEDO = color * (1.0 - 0.4 * h);
    ROUGHNESS = mix(0.9, 0.25, h);
    SPECULAR = mix(0.25, 0.7, h);
}
