#pragma once

#include "engine/math/vector3.h"

namespace engine {

struct Transform3D;

// 4x4 projection matrix, column-major (m[column][row]), mapping view space
// (camera looking down -z) to clip space with depth in -1..1.
struct Projection {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // fov_y in radians, aspect = width / height.
    static Projection perspective(double fov_y, double aspect, double z_near, double z_far);
    // size is the full height of the view box.
    static Projection orthographic(double size, double aspect, double z_near, double z_far);
    static Projection orthographic_box(double left, double right, double bottom, double top, double z_near,
                                       double z_far);
    static Projection from_transform(const Transform3D& t);

    Projection operator*(const Projection& o) const;
    // Inverse; the identity when singular.
    Projection inverse() const;
    // Homogeneous product (x, y, z, w) and the w it produced.
    void xform4(const double in[4], double out[4]) const;
    // Clip position divided by w (normalised device coordinates); w in *w_out.
    Vector3 xform_point(const Vector3& p, double* w_out = nullptr) const;
    bool is_orthogonal() const { return m[3][3] == 1.0 && m[2][3] == 0.0; }
    // The clip volume's planes (a, b, c, d with a·x + b·y + c·z + d >= 0
    // inside), not normalised: left, right, bottom, top, near, far. Of a
    // projection · view product they are the camera's frustum in the world.
    void clip_planes(double out[6][4]) const;
};

}  // namespace engine
