#pragma once

#include <cstdint>

#include "engine/core/watched.h"
#include "engine/math/color.h"
#include "engine/scene/node3d.h"

namespace engine {

class Light3D : public Node3D {
public:
    using Node3D::Node3D;

    Watched<Color> light_color{Color(1.0, 1.0, 1.0, 1.0)};
    Watched<double> light_energy{1.0};
    bool shadow_enabled = false;
    double shadow_bias = 0.03;
    double shadow_opacity = 1.0;
    uint32_t light_cull_mask = 0xFFFFFFFFu;

    // Changes of the colour and the energy.
    uint64_t get_values_changes() const { return light_color.changes() + light_energy.changes(); }
};

// Parallel light along its local -z. Only the first visible one is used.
class DirectionalLight3D : public Light3D {
public:
    enum class ShadowMode : uint8_t { Orthogonal, Parallel2Splits, Parallel4Splits };

    using Light3D::Light3D;

    // Shadows are drawn up to this distance from the camera and fade before it.
    double directional_shadow_max_distance = 100.0;
    // One map covers the whole distance in every mode here.
    ShadowMode directional_shadow_mode = ShadowMode::Orthogonal;
};

// Point light; its influence ends at `range`.
class OmniLight3D : public Light3D {
public:
    using Light3D::Light3D;

    double omni_range = 5.0;
    // Exponent of the falloff (1 - d / range)^attenuation.
    double omni_attenuation = 1.0;
};

// Cone light along its local -z.
class SpotLight3D : public Light3D {
public:
    using Light3D::Light3D;

    double spot_range = 5.0;
    double spot_attenuation = 1.0;  // distance falloff exponent
    double spot_angle = 45.0;       // half angle, degrees
    double spot_angle_attenuation = 1.0;
};

}  // namespace engine
