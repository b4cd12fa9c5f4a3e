#pragma once

#include <cstdint>

namespace engine::gl {

// Mirror of shaders/engine/frame_block.glsl (std140: mat4 and vec4 members
// only, so the C layout matches with no padding).
struct FrameBlock {
    float view[16];
    float inv_view[16];
    float projection[16];
    float inv_projection[16];
    float shadow_matrix[16];
    float ambient[4];
    float fog_color[4];
    float fog_params[4];
    float sun_direction[4];
    float sun_color[4];
    float shadow_params[4];
    float shadow_range[4];
    float time[4];
    float light_position[16][4];
    float light_color[16][4];
    float light_direction[16][4];
    float light_spot[16][4];
    int32_t light_count[4];
};
static_assert(sizeof(FrameBlock) == 5 * 64 + 8 * 16 + 4 * 256 + 16, "FrameBlock must match std140");

constexpr int kMaxLocalLights = 16;

}  // namespace engine::gl
