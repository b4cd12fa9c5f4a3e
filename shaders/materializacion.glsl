// Teleport arrival: the surface shows only up to the world height
// altura_corte, with a glowing seam just below the cut.
#pragma mode cull_disabled

uniform vec4 color_base = vec4(0.8, 0.8, 0.8, 1.0);
uniform sampler2D textura;
uniform float metal = 0.0;
uniform float rugosidad = 0.8;
uniform float altura_corte = 0.0;
uniform float avance = 0.0;
// A merged surface keeps its colours in its vertices.
uniform bool color_vertices = false;

void fragment() {
    vec3 mundo = (INV_VIEW_MATRIX * vec4(VERTEX, 1.0)).xyz;
    float hasta_corte = altura_corte - mundo.y;
    if (hasta_corte < 0.0) discard;
    vec4 base = color_base * texture(textura, UV);
    if (color_vertices) base *= COLOR;
    ALBEDO = base.rgb;
    METALLIC = metal;
    ROUGHNESS = rugosidad;
    // The seam fades once the reveal is complete.
    float costura = (1.0 - smoothstep(0.0, 0.06, hasta_corte)) * (1.0 - smoothstep(0.9, 1.0, avance));
    EMISSION = vec3(0.1, 0.85, 1.0) * costura * 2.5;
}
