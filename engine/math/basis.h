#pragma once

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {


// 3x3 matrix stored as its columns: x, y, z are the local axes in the parent frame.
struct Basis {
    Vector3 x{1.0, 0.0, 0.0};
    Vector3 y{0.0, 1.0, 0.0};
    Vector3 z{0.0, 0.0, 1.0};

    constexpr Basis() = default;
    constexpr Basis(const Vector3& x_, const Vector3& y_, const Vector3& z_) : x(x_), y(y_), z(z_) {}
    explicit Basis(const Quaternion& q);

    static constexpr Basis identity() { return {}; }
    static Basis from_quaternion(const Quaternion& q);
    // Right-handed rotation about axis (normalised here); identity for a zero axis.
    static Basis from_axis_angle(const Vector3& axis, double angle);
    // Euler (x, y, z) composed as Ry(y)·Rx(x)·Rz(z).
    static Basis from_euler(const Vector3& euler);
    static constexpr Basis from_scale(const Vector3& s) { return {{s.x, 0.0, 0.0}, {0.0, s.y, 0.0}, {0.0, 0.0, s.z}}; }
    // Rotation whose -z axis points along dir, with y as close to up as possible. When dir is
    // parallel to up (or up is zero) another up is used; a zero dir gives identity.
    static Basis looking_at(const Vector3& dir, const Vector3& up = Vector3(0.0, 1.0, 0.0));

    // Column i (0..2).
    constexpr Vector3& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr const Vector3& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr Vector3 row(int i) const { return {x[i], y[i], z[i]}; }

    constexpr Vector3 xform(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr Vector3 operator*(const Vector3& v) const { return xform(v); }
    // Applies the inverse matrix (exact for any invertible basis).
    Vector3 xform_inv(const Vector3& v) const;
    constexpr Basis operator*(const Basis& b) const {
#if defined(__SSE2__)
        if (!std::is_constant_evaluated()) {
            Basis r;
            paired_xform(b.x, r.x);
            paired_xform(b.y, r.y);
            paired_xform(b.z, r.z);
            return r;
        }
#endif
        return {xform(b.x), xform(b.y), xform(b.z)};
    }
#if defined(__SSE2__)
    // xform(v) into `out`, its x and y in one pair of lanes: every product and
    // sum as xform does it, in the same order, so the same bits in fewer
    // instructions (the walk and the skeletons multiply bases hundreds of times a step).
    void paired_xform(const Vector3& v, Vector3& out) const {
        const __m128d xy = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(&x.x), _mm_set1_pd(v.x)),
                                                 _mm_mul_pd(_mm_loadu_pd(&y.x), _mm_set1_pd(v.y))),
                                      _mm_mul_pd(_mm_loadu_pd(&z.x), _mm_set1_pd(v.z)));
        const double zz = x.z * v.x + y.z * v.y + z.z * v.z;
        _mm_storeu_pd(&out.x, xy);
        out.z = zz;
    }
#endif
    Basis& operator*=(const Basis& b) { return *this = *this * b; }
    constexpr bool operator==(const Basis&) const = default;

    constexpr double determinant() const { return x.dot(y.cross(z)); }
    constexpr Basis transposed() const { return {row(0), row(1), row(2)}; }
    // Inverse matrix; the zero basis when singular.
    Basis inverse() const;
    // Gram-Schmidt on x, then y, then z.
    Basis orthonormalized() const;

    // Rotated about a parent-frame axis: R(axis, angle) · this.
    Basis rotated(const Vector3& axis, double angle) const;
    // Rotated about one of its own axes: this · R(axis, angle).
    Basis rotated_local(const Vector3& axis, double angle) const;
    // Scaled along the parent axes: diag(s) · this.
    Basis scaled(const Vector3& s) const;
    // Local axes scaled: this · diag(s).
    constexpr Basis scaled_local(const Vector3& s) const { return {x * s.x, y * s.y, z * s.z}; }
    // Lengths of the axes, all negated when the basis mirrors.
    Vector3 get_scale() const;

    // Euler (x, y, z) with R = Ry(y)·Rx(x)·Rz(z), of the rotation part; x in [-PI/2, PI/2].
    Vector3 get_euler() const;
    // get_euler().y alone, with the same bits.
    double get_euler_y() const;
    // Rotation part (scale and mirroring removed).
    Quaternion get_rotation_quaternion() const;
    // The quaternion of a basis already known to be a rotation (orthonormal,
    // not mirrored), without the clean-up; unit up to rounding. Inline: the
    // walk turns dozens of bones a step through it.
    Quaternion rotation_to_quaternion() const;

    bool is_finite() const;
    bool is_equal_approx(const Basis& b) const;
    bool is_orthonormal() const;
};

inline Quaternion Basis::rotation_to_quaternion() const {
    const Basis& m = *this;
    const double m00 = m.x.x, m11 = m.y.y, m22 = m.z.z;
    const double m01 = m.y.x, m02 = m.z.x, m10 = m.x.y, m12 = m.z.y, m20 = m.x.z, m21 = m.y.z;
    const double trace = m00 + m11 + m22;
    Quaternion q;
    // Pick the largest of w, x, y, z to divide by, for precision.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return q;
}

}  // namespace engine
