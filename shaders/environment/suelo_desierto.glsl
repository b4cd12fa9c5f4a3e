// Desert sand: two tones blended by a soft world-space pattern; rain darkens
// and smooths it through humedad (0 dry, 1 soaked). The tones leave room for
// the overhead noon sun plus the full daylight ambient without washing out.
uniform vec4 color_arena = vec4(0.67, 0.53, 0.36, 1.0);
uniform vec4 color_oscuro = vec4(0.57, 0.43, 0.28, 1.0);
uniform float humedad = 0.0;

void fragment() {
    vec3 mundo = (INV_VIEW_MATRIX * vec4(VERTEX, 1.0)).xyz;
    float ondas = 0.5 + 0.25 * sin(mundo.x * 0.9 + sin(mundo.z * 0.35) * 2.0) + 0.25 * sin(mundo.z * 1.7 - mundo.x * 0.4);
    vec3 arena = mix(color_oscuro.rgb, color_arena.rgb, ondas);
    ALBEDO = arena * (1.0 - 0.45 * clamp(humedad, 0.0, 1.0));
    ROUGHNESS = mix(0.95, 0.35, clamp(humedad, 0.0, 1.0));
    SPECULAR = mix(0.2, 0.6, clamp(humedad, 0.0, 1.0));
}
