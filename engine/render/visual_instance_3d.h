#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/watched.h"
#include "engine/math/aabb.h"
#include "engine/render/render_enums.h"
#include "engine/scene/node3d.h"

namespace engine {

class Material;

// A 3D node that is drawn: render layers and its local bounding box.
class VisualInstance3D : public Node3D {
public:
    using Node3D::Node3D;

    // Drawn by cameras whose cull mask shares a bit with these layers.
    uint32_t get_layer_mask() const { return layers_; }
    void set_layer_mask(uint32_t mask) { layers_ = mask; }
    // Layer numbers 1..32.
    bool get_layer_mask_value(int layer) const;
    void set_layer_mask_value(int layer, bool on);

    // Local bounding box.
    virtual AABB get_aabb() const { return AABB(); }

private:
    uint32_t layers_ = 1;
};

// Drawn geometry: a material over all its surfaces, shadow casting and the
// cull margin.
class GeometryInstance3D : public VisualInstance3D {
public:
    GeometryInstance3D() { watch_override(); }
    explicit GeometryInstance3D(std::string name) : VisualInstance3D(std::move(name)) { watch_override(); }

    // Replaces every surface's material when set (stamped: see WatchedRef;
    // a change watch is told, see ChangeWatch).
    WatchedRef<Material> material_override;
    ShadowCasting cast_shadow = ShadowCasting::On;
    // Grows the box used for culling on every side.
    double extra_cull_margin = 0.0;

private:
    void watch_override() {
        material_override.set_hook([](void* self) { static_cast<GeometryInstance3D*>(self)->local_changed(); }, this);
    }
};

}  // namespace engine
