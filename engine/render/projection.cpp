/*
 * Builds projection matrices, combines and inverts them, and applies them to points. Vectors are
 * columns, so in a * b the matrix b acts first, and a projection · view product takes world points
 * to clip space. Clip_planes reads the view volume back out of such a matrix.
 */
#include "engine/render/projection.h"

#include <cmath>

#include "engine/math/transform3d.h"

namespace engine {

Projection Projection::perspective(double fov_y, double aspect, double n, double f) {
    Projection p;
    const double t = 1.0 / std::tan(fov_y * 0.5);
    // Written as a negated test so that NaN also falls back to 1.
    if (!(aspect > 0.0)) aspect = 1.0;
    p.m[0][0] = t / aspect;
    p.m[1][1] = t;
    // The -1 below makes w = -z, the distance in front of the camera. For n = 1 and f = 3 the
    // depth terms are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    p.m[2][2] = (f + n) / (n - f);
    p.m[2][3] = -1.0;
    p.m[3][2] = 2.0 * f * n / (n - f);
    p.m[3][3] = 0.0;
    return p;
}

Projection Projection::orthographic_box(double l, double r, double b, double t, double n, double f) {
    Projection p;
    // Each pair of bounds must differ, as the differences are divisors. For l = 0 and r = 4 the
    // scale is 0.5 and the offset -1, which takes x = 0 to -1 and x = 4 to 1.
    p.m[0][0] = 2.0 / (r - l);
    p.m[1][1] = 2.0 / (t - b);
    p.m[2][2] = -2.0 / (f - n);
    p.m[3][0] = -(r + l) / (r - l);
    p.m[3][1] = -(t + b) / (t - b);
    p.m[3][2] = -(f + n) / (f - n);
    return p;
}

Projection Projection::orthographic(double size, double aspect, double n, double f) {
    if (!(aspect > 0.0)) aspect = 1.0;
    const double hh = size * 0.5, hw = hh * aspect;
    return orthographic_box(-hw, hw, -hh, hh, n, f);
}

Projection Projection::from_transform(const Transform3D& t) {
    Projection p;
    for (int c = 0; c < 3; ++c) {
        const Vector3& col = t.basis[c];
        p.m[c][0] = col.x;
        p.m[c][1] = col.y;
        p.m[c][2] = col.z;
        p.m[c][3] = 0.0;
    }
    p.m[3][0] = t.origin.x;
    p.m[3][1] = t.origin.y;
    p.m[3][2] = t.origin.z;
    p.m[3][3] = 1.0;
    return p;
}

Projection Projection::operator*(const Projection& o) const {
    Projection r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Projection Projection::inverse() const {
    // Gauss-Jordan on the row-major copy.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[c][r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest remaining entry as pivot limits rounding error and gets past a zero
        // on the diagonal.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        if (std::abs(a[pivot][c]) < 1e-300) return Projection();
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        const double inv = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            if (f == 0.0) continue;
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Projection out;
    // The left half is now the identity and the right half the inverse, copied back to
    // column-major.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][c + 4];
    return out;
}

void Projection::xform4(const double in[4], double out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = m[0][row] * in[0] + m[1][row] * in[1] + m[2][row] * in[2] + m[3][row] * in[3];
}

Vector3 Projection::xform_point(const Vector3& p, double* w_out) const {
    const double in[4] = {p.x, p.y, p.z, 1.0};
    double o[4];
    xform4(in, o);
    if (w_out) *w_out = o[3];
    const double w = o[3] != 0.0 ? o[3] : 1e-300;
    return Vector3(o[0] / w, o[1] / w, o[2] / w);
}

void Projection::clip_planes(double out[6][4]) const {
    // From the rows: the fourth plus or minus each of the others.
    const int rows[6][2] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
    // A point is inside when -w <= x <= w, and likewise for y and z. The left plane, x + w >= 0,
    // is thus the fourth row plus the first.
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 4; ++k) out[p][k] = m[k][3] + rows[p][1] * m[k][rows[p][0]];
}

}  // namespace engine
