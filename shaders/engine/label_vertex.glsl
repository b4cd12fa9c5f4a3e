layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
out float v_dist;
void main() {
    vec4 view = VIEW_MATRIX * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_dist = length(view.xyz);
    gl_Position = PROJECTION_MATRIX * view;
}
