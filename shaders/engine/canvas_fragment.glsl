in vec2 v_uv;
in vec4 v_color;
in vec2 v_rect_uv;
out vec4 frag_color;

uniform sampler2D TEXTURE;
uniform sampler2D SCREEN_TEXTURE;
uniform vec2 u_target_size;
uniform vec2 u_texture_size;
uniform float u_time;
#define TIME u_time

vec2 UV;
vec4 COLOR;
vec2 SCREEN_UV;
vec2 SCREEN_PIXEL_SIZE;
vec2 TEXTURE_PIXEL_SIZE;
vec4 FRAGCOORD;

//@USER

void main() {
    // UV of a shader rectangle spans it 0..1; textured draws keep theirs.
#ifdef USER_FRAGMENT
    UV = v_rect_uv;
    if (u_texture_size.x > 0.0) UV = v_uv;
#else
    UV = v_uv;
#endif
    FRAGCOORD = gl_FragCoord;
    SCREEN_UV = gl_FragCoord.xy / u_target_size;
    SCREEN_PIXEL_SIZE = 1.0 / u_target_size;
    TEXTURE_PIXEL_SIZE = u_texture_size.x > 0.0 ? 1.0 / u_texture_size : vec2(0.0);
    COLOR = texture(TEXTURE, v_uv) * v_color;
#ifdef USER_FRAGMENT
    fragment();
#endif
    frag_color = COLOR;
}
