// The outline pass, fading out with `alfa` (a dropped piece).
#pragma mode unshaded cull_front shadows_off

uniform float alfa = 1.0;

void vertex() {
    vec4 vista = VIEW_MATRIX * MODEL_MATRIX * vec4(VERTEX, 1.0);
    float grosor = clamp(0.0035 + 0.0009 * -vista.z, 0.0035, 0.02);
    VERTEX += normalize(NORMAL) * grosor;
}

void fragment() {
    ALBEDO = vec3(0.07, 0.045, 0.035);
    ALPHA = alfa;
}
