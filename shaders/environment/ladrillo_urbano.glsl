// Brick walls of the street blocks: bricks laid in running bond in object
// space, (z, y) on faces along x and (x, y) on the others, mortar lines
// between them and a stable shade per brick.
uniform vec4 color_base = vec4(0.24, 0.12, 0.07, 1.0);

varying vec3 posicion;
varying vec3 normal_objeto;

void vertex() {
    posicion = VERTEX;
    normal_objeto = NORMAL;
}

float azar(vec2 celda) {
    return fract(sin(dot(celda, vec2(12.9898, 78.233))) * 43758.5453);
}

void fragment() {
    vec2 p = abs(normal_objeto.x) > 0.5 ? posicion.zy : posicion.xy;
    vec2 q = vec2(p.x * 3.2, p.y * 7.5);
    float fila = floor(q.y);
    q.x += mod(fila, 2.0) * 0.5;
    vec2 celda = floor(q);
    vec2 f = fract(q);
    bool junta = f.x < 0.045 || f.y < 0.075;
    vec3 ladrillo = color_base.rgb * (0.82 + 0.24 * azar(celda));
    ALBEDO = junta ? vec3(0.12, 0.11, 0.09) : ladrillo;
    ROUGHNESS = 0.92;
}
