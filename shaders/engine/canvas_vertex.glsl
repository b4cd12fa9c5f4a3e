layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_target_size;   // pixels
uniform vec4 u_rect;          // xy: position, zw: size of the item's rect, pixels

out vec2 v_uv;
out vec4 v_color;
out vec2 v_rect_uv;

vec2 VERTEX;
vec2 UV;
vec4 COLOR;

uniform float u_time;
#define TIME u_time

//@USER

void main() {
    VERTEX = a_position;
    UV = a_uv;
    COLOR = a_color;
#ifdef USER_VERTEX
    vertex();
#endif
    v_uv = UV;
    v_color = COLOR;
    v_rect_uv = u_rect.z > 0.0 && u_rect.w > 0.0 ? (VERTEX - u_rect.xy) / u_rect.zw : vec2(0.0);
    vec2 ndc = VERTEX / u_target_size * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
