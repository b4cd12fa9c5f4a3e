#pragma mode unshaded blend_alpha depth_write_off shadows_off fog_off cull_disabled
// Heat shimmer: wide upright sheets low over the ground, turned toward the
// camera, that bend what lies behind them in slow ripples.
uniform float intensidad_calor = 0.0;
uniform float fase_calor = 0.0;

const float ANCHO = 7.0;
const float ALTO = 1.4;

varying float semilla;
varying float lejos;

void vertex() {
    vec3 centro = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    semilla = COLOR.r;
    vec3 derecha = normalize(vec3(INV_VIEW_MATRIX[0].x, 0.0, INV_VIEW_MATRIX[0].z));
    vec3 mundo = centro + derecha * (UV.x - 0.5) * ANCHO * (0.8 + 0.4 * semilla) + vec3(0.0, (UV.y - 0.5) * ALTO, 0.0);
    // A sheet right at the lens would smear the whole view.
    lejos = smoothstep(4.0, 9.0, distance(centro, INV_VIEW_MATRIX[3].xyz));
    VERTEX = (inverse(MODEL_MATRIX) * vec4(mundo, 1.0)).xyz;
}

void fragment() {
    float fase = fase_calor + semilla * 6.2831853;
    // Whole periods of the phase only, so the wrap at 2 pi never jumps.
    float ondas = sin(UV.y * 18.0 + fase * 3.0) * sin(UV.x * 9.0 - fase);
    float borde = smoothstep(0.0, 0.25, UV.x) * smoothstep(1.0, 0.75, UV.x) * smoothstep(0.0, 0.3, UV.y) *
                  smoothstep(1.0, 0.6, UV.y) * lejos;
    vec2 desvio = vec2(ondas * 0.009, ondas * 0.006) * intensidad_calor * borde;
    vec3 detras = texture(SCREEN_TEXTURE, SCREEN_UV + desvio).rgb;
    // A faint warm glare over the hot sand as well as the bending.
    ALBEDO = mix(detras, vec3(1.0, 0.93, 0.78), 0.12 * intensidad_calor * borde * (0.6 + 0.4 * ondas));
    ALPHA = borde * clamp(intensidad_calor * 1.5, 0.0, 1.0);
}
