/*
 * Reads and writes single bits of the layer mask, layer 1 being bit 0; numbers outside 1 to 32
 * change nothing.
 */
#include "engine/render/visual_instance_3d.h"

namespace engine {

bool VisualInstance3D::get_layer_mask_value(int layer) const {
    if (layer < 1 || layer > 32) return false;
    return (layers_ >> (layer - 1)) & 1u;
}

void VisualInstance3D::set_layer_mask_value(int layer, bool on) {
    if (layer < 1 || layer > 32) return;
    const uint32_t bit = 1u << (layer - 1);
    layers_ = on ? (layers_ | bit) : (layers_ & ~bit);
}

}  // namespace engine
