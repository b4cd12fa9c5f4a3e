#pragma mode cull_disabled
// The sea around the dock: two swells lift the surface, one running toward
// -x and one toward +z; light teal bands that follow the view move over the
// deep water.

void vertex() {
    VERTEX.y += 0.08 * sin(0.42 * VERTEX.x + 0.65 * TIME) + 0.055 * sin(0.6 * VERTEX.z - 0.48 * TIME);
}

void fragment() {
    float w = 0.5 * sin(0.3 * VERTEX.x + TIME) + 0.5 * sin(0.2 * VERTEX.z - 0.6 * TIME);
    ALBEDO = mix(vec3(0.035, 0.22, 0.26), vec3(0.07, 0.28, 0.30), 0.5 * w + 0.5);
    ROUGHNESS = 0.34;
    METALLIC = 0.15;
}
