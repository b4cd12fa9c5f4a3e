#pragma once

#include <memory>

#include "engine/math/color.h"
#include "engine/render/render_resource.h"
#include "engine/scene/node.h"

namespace engine {

class ShaderMaterial;

// The sky: a sky-kind shader material drawn from the view rays, or without
// one a gradient from the ground through the horizon to the top.
class Sky : public RenderResource {
public:
    std::shared_ptr<ShaderMaterial> sky_material;
    Color sky_top_color{0.38, 0.45, 0.55, 1.0};
    Color sky_horizon_color{0.65, 0.67, 0.7, 1.0};
    Color ground_color{0.2, 0.17, 0.13, 1.0};
};

class Environment : public RenderResource {
public:
    enum class Background : uint8_t { ClearColor, CustomColor, Sky };

    Background background_mode = Background::ClearColor;
    Color background_color{0.0, 0.0, 0.0, 1.0};
    std::shared_ptr<Sky> sky;

    Color ambient_light_color{0.0, 0.0, 0.0, 1.0};
    double ambient_light_energy = 1.0;

    // Exponential depth fog: amount = 1 - exp(-density · distance).
    bool fog_enabled = false;
    double fog_density = 0.01;
    Color fog_light_color{0.52, 0.6, 0.7, 1.0};
    double fog_light_energy = 1.0;
    // How much the sky turns into the fog colour (0..1).
    double fog_sky_affect = 1.0;
};

// The environment of the 3D world; the first one in the tree is used.
class WorldEnvironment : public Node {
public:
    using Node::Node;
    std::shared_ptr<Environment> environment;
};

}  // namespace engine
