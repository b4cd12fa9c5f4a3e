// Per-frame values shared by every scene program (std140; mirrored in gl_frame_block.h).
layout(std140) uniform FrameBlock {
    mat4 VIEW_MATRIX;
    mat4 INV_VIEW_MATRIX;
    mat4 PROJECTION_MATRIX;
    mat4 INV_PROJECTION_MATRIX;
    mat4 u_shadow_matrix;      // view space -> shadow map [0,1]
    vec4 u_ambient;            // rgb: ambient colour times energy
    vec4 u_fog_color;          // rgb: fog light colour times energy, a: density
    vec4 u_fog_params;         // x: on, y: sky affect
    vec4 u_sun_direction;      // xyz: view-space direction toward the sun, w: on
    vec4 u_sun_color;          // rgb: colour times energy, w: shadows on
    vec4 u_shadow_params;      // x: texel size, y: soft, z: normal bias, w: opacity
    vec4 u_shadow_range;       // x: fade start, y: max distance
    vec4 u_time;               // x: seconds, y: width, z: height
    vec4 u_light_position[16]; // xyz: view space, w: range
    vec4 u_light_color[16];    // rgb: colour times energy, w: attenuation
    vec4 u_light_direction[16];// xyz: view-space spot axis, w: cos of the cone (-2: omni)
    vec4 u_light_spot[16];     // x: spot attenuation
    ivec4 u_light_count;
};
#define TIME u_time.x
#define VIEWPORT_SIZE u_time.yz
