// Outline pass after a cel material: the back faces pushed out along their
// normals, drawn flat and dark. The width grows a little with distance so the
// line stays visible from the isometric camera.
#pragma mode unshaded cull_front shadows_off

void vertex() {
    vec4 vista = VIEW_MATRIX * MODEL_MATRIX * vec4(VERTEX, 1.0);
    float grosor = clamp(0.0035 + 0.0009 * -vista.z, 0.0035, 0.02);
    VERTEX += normalize(NORMAL) * grosor;
}

void fragment() {
    ALBEDO = vec3(0.07, 0.045, 0.035);
}
