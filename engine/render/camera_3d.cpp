/*
 * Turns a camera's lens settings and node transform into mappings between world points and screen
 * positions, and keeps the viewport informed of which camera is current. World to screen goes
 * through the inverse global transform, then the projection, then a y flip. Screen to world runs
 * the same chain backwards, starting from a point on the near plane. Both directions take their
 * size from get_screen_size, so they agree with each other. The wish to be current lives in a flag
 * that outlasts leaving the tree.
 */
#include "engine/render/camera_3d.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/viewport.h"

namespace engine {

Camera3D::~Camera3D() = default;

void Camera3D::set_perspective(double fov_degrees, double z_near, double z_far) {
    projection = ProjectionType::Perspective;
    fov = fov_degrees;
    near = z_near;
    far = z_far;
}

void Camera3D::set_orthogonal(double size_, double z_near, double z_far) {
    projection = ProjectionType::Orthogonal;
    size = size_;
    near = z_near;
    far = z_far;
}

void Camera3D::enter_tree() {
    // The camera registers before it asks to be current, so the viewport already knows it when the
    // wish is applied.
    if (Viewport* vp = Viewport::of(this)) {
        vp->camera_entered(this);
        if (wants_current_) vp->camera_make_current(this);
    }
}

void Camera3D::exit_tree() {
    if (Viewport* vp = Viewport::of(this)) {
        // Leaving as the current camera: the wish returns with the node.
        if (vp->get_camera_3d() == this) wants_current_ = true;
        vp->camera_exited(this);
    }
}

void Camera3D::make_current() {
    // The wish is stored even outside a tree, where there is no viewport to tell; enter_tree acts
    // on it later.
    wants_current_ = true;
    if (is_inside_tree())
        if (Viewport* vp = Viewport::of(this)) vp->camera_make_current(this);
}

void Camera3D::clear_current() {
    wants_current_ = false;
    if (!is_inside_tree()) return;
    Viewport* vp = Viewport::of(this);
    if (vp && vp->get_camera_3d() == this) {
        vp->camera_make_current(nullptr);
        // The exit and enter pair registers the camera anew without passing through enter_tree, so
        // wants_current_ plays no part in it.
        vp->camera_exited(this);
        vp->camera_entered(this);
    }
}

bool Camera3D::is_current() const {
    // Outside a tree the wish is the answer; inside, the viewport decides, since another camera
    // may have taken over.
    if (!is_inside_tree()) return wants_current_;
    Viewport* vp = Viewport::of(this);
    return vp && vp->get_camera_3d() == this;
}

Vector2 Camera3D::get_screen_size() const {
    Viewport* vp = Viewport::of(this);
    return vp ? vp->get_visible_rect().size : Vector2(1280.0, 720.0);
}

Projection Camera3D::get_camera_projection(double aspect) const {
    // Written as a negated test so that NaN, like zero and negative values, falls back to the
    // screen's aspect: 1280 by 720 gives about 1.78. A screen without height gives 1.
    if (!(aspect > 0.0)) {
        const Vector2 s = get_screen_size();
        aspect = s.y > 0.0 ? s.x / s.y : 1.0;
    }
    if (projection == ProjectionType::Orthogonal) return Projection::orthographic(size, aspect, near, far);
    return Projection::perspective(math::deg_to_rad(fov), aspect, near, far);
}

namespace {
// Screen (canvas units, y down) to normalised device coordinates.
Vector2 to_ndc(const Vector2& screen, const Vector2& size) {
    // On a 1280 by 720 screen, (320, 180) becomes (-0.5, 0.5): y changes sign because it grows
    // upward here.
    return Vector2(screen.x / size.x * 2.0 - 1.0, 1.0 - screen.y / size.y * 2.0);
}
}  // namespace

Vector2 Camera3D::unproject_position(const Vector3& world) const {
    const Vector2 s = get_screen_size();
    const Vector3 view = get_global_transform().affine_inverse().xform(world);
    double w = 1.0;
    Vector3 ndc = get_camera_projection().xform_point(view, &w);
    // Behind the camera w < 0 flips the point; keep the flip visible (the
    // caller checks is_position_behind) but avoid infinities at w == 0.
    if (w == 0.0) ndc = Vector3();
    return Vector2((ndc.x + 1.0) * 0.5 * s.x, (1.0 - ndc.y) * 0.5 * s.y);
}

bool Camera3D::is_position_behind(const Vector3& world) const {
    const Transform3D& t = get_global_transform();
    // Normalised so the dot product is a world distance even when the node is scaled. Points
    // between the camera and the near plane count as behind too: with near at 0.05, one 0.03 ahead
    // returns true.
    const Vector3 forward = -t.basis.z.normalized();
    return forward.dot(world - t.origin) < near;
}

Vector3 Camera3D::project_ray_origin(const Vector2& screen) const {
    const Transform3D& t = get_global_transform();
    if (projection == ProjectionType::Perspective) return t.origin;
    const Vector2 ndc = to_ndc(screen, get_screen_size());
    // An ndc z of -1 is the near plane, so parallel rays start there, each at its own spot.
    const Vector3 near_point = get_camera_projection().inverse().xform_point(Vector3(ndc.x, ndc.y, -1.0));
    return t.xform(near_point);
}

Vector3 Camera3D::project_ray_normal(const Vector2& screen) const {
    const Transform3D& t = get_global_transform();
    if (projection == ProjectionType::Orthogonal) return (-t.basis.z).normalized();
    const Vector2 ndc = to_ndc(screen, get_screen_size());
    const Vector3 near_point = get_camera_projection().inverse().xform_point(Vector3(ndc.x, ndc.y, -1.0));
    // In view space the eye is the origin, so the near point is itself the ray's direction. The
    // basis alone rotates it; adding the translation would spoil a direction.
    return t.basis.xform(near_point).normalized();
}

Vector3 Camera3D::project_position(const Vector2& screen, double depth) const {
    const Transform3D& t = get_global_transform();
    const Vector2 ndc = to_ndc(screen, get_screen_size());
    const Vector3 near_point = get_camera_projection().inverse().xform_point(Vector3(ndc.x, ndc.y, -1.0));
    Vector3 view;
    if (projection == ProjectionType::Orthogonal) {
        view = Vector3(near_point.x, near_point.y, -depth);
    } else {
        // Scale the near-plane point so its view depth becomes `depth`.
        view = near_point * (depth / -near_point.z);
    }
    return t.xform(view);
}

bool Camera3D::is_position_in_frustum(const Vector3& world) const {
    const Vector3 view = get_global_transform().affine_inverse().xform(world);
    double w = 1.0;
    const Vector3 ndc = get_camera_projection().xform_point(view, &w);
    // This has to precede the range tests, because a mirrored point from behind the camera could
    // pass them.
    if (w <= 0.0) return false;
    return std::abs(ndc.x) <= 1.0 && std::abs(ndc.y) <= 1.0 && ndc.z >= -1.0 && ndc.z <= 1.0;
}

}  // namespace engine
