#pragma once

#include <cstdint>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/projection.h"
#include "engine/scene/node3d.h"

namespace engine {

class Viewport;

// A view into the 3D world, looking down its local -z. Screen positions are
// in canvas coordinates of the viewport (its visible rect).
class Camera3D : public Node3D {
public:
    enum class ProjectionType : uint8_t { Perspective, Orthogonal };

    using Node3D::Node3D;
    ~Camera3D() override;

    ProjectionType projection = ProjectionType::Perspective;
    double fov = 75.0;     // vertical, degrees
    double size = 1.0;     // orthogonal: visible height, metres
    double near = 0.05;
    double far = 4000.0;
    uint32_t cull_mask = 0xFFFFFFFFu;

    void set_perspective(double fov_degrees, double z_near, double z_far);
    void set_orthogonal(double size, double z_near, double z_far);

    // Current camera of its viewport. Before entering a tree the wish is
    // kept and applied on entry.
    void make_current();
    void clear_current();
    bool is_current() const;
    void set_current(bool on) { on ? make_current() : clear_current(); }

    // Projection for the given aspect (width / height); the viewport's when 0.
    Projection get_camera_projection(double aspect = 0.0) const;
    Transform3D get_camera_transform() const { return get_global_transform(); }

    // World point to screen position. Points behind the camera give a
    // mirrored position: check is_position_behind first.
    Vector2 unproject_position(const Vector3& world) const;
    bool is_position_behind(const Vector3& world) const;
    Vector3 project_ray_origin(const Vector2& screen) const;
    Vector3 project_ray_normal(const Vector2& screen) const;
    // World point under a screen position at `depth` metres along the view axis.
    Vector3 project_position(const Vector2& screen, double depth) const;
    // Whether a world point lies inside the view frustum.
    bool is_position_in_frustum(const Vector3& world) const;

    // Size of the screen in canvas units these methods use.
    Vector2 get_screen_size() const;

protected:
    void enter_tree() override;
    void exit_tree() override;

private:
    bool wants_current_ = false;
};

}  // namespace engine
