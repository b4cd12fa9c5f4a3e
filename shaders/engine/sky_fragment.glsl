in vec2 v_ndc;
out vec4 frag_color;

uniform vec4 u_sky_top;
uniform vec4 u_sky_horizon;
uniform vec4 u_sky_ground;

// Built-ins of sky(): world space.
vec3 EYEDIR;
vec3 POSITION;
vec3 COLOR;
vec2 SCREEN_UV;
vec3 LIGHT0_DIRECTION;
vec3 LIGHT0_COLOR;
float LIGHT0_ENERGY;
bool LIGHT0_ENABLED;

//@USER

void main() {
    vec4 view = INV_PROJECTION_MATRIX * vec4(v_ndc, 1.0, 1.0);
    vec3 dir_view = view.w != 0.0 ? view.xyz / view.w : view.xyz;
    // An orthographic camera sees the sky straight ahead.
    if (PROJECTION_MATRIX[3][3] == 1.0) dir_view = vec3(0.0, 0.0, -1.0);
    EYEDIR = normalize(mat3(INV_VIEW_MATRIX) * normalize(dir_view));
    POSITION = INV_VIEW_MATRIX[3].xyz;
    SCREEN_UV = v_ndc * 0.5 + 0.5;
    LIGHT0_ENABLED = u_sun_direction.w > 0.5;
    LIGHT0_DIRECTION = normalize(mat3(INV_VIEW_MATRIX) * u_sun_direction.xyz);
    float energy = max(max(u_sun_color.r, u_sun_color.g), max(u_sun_color.b, 1e-5));
    LIGHT0_COLOR = u_sun_color.rgb / energy;
    LIGHT0_ENERGY = u_sun_direction.w > 0.5 ? energy : 0.0;
#ifdef USER_SKY
    COLOR = vec3(0.0);
    sky();
#else
    float h = EYEDIR.y;
    COLOR = h >= 0.0 ? mix(u_sky_horizon.rgb, u_sky_top.rgb, pow(h, 0.6))
                     : mix(u_sky_horizon.rgb, u_sky_ground.rgb, pow(-h, 0.4));
#endif
    if (u_fog_params.x > 0.5) COLOR = mix(COLOR, u_fog_color.rgb, clamp(u_fog_params.y, 0.0, 1.0));
    frag_color = vec4(COLOR, 1.0);
}
