#include "engine/math/quaternion.h"

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"

namespace engine {

Quaternion Quaternion::from_axis_angle(const Vector3& axis, double angle) {
    const Vector3 k = axis.normalized();
    if (k == Vector3()) return {};
    double s, c;
    math::sin_cos(angle * 0.5, s, c);
    return {k.x * s, k.y * s, k.z * s, c};
}

Quaternion Quaternion::from_euler(const Vector3& e) {
    const Quaternion qx(std::sin(e.x * 0.5), 0.0, 0.0, std::cos(e.x * 0.5));
    const Quaternion qy(0.0, std::sin(e.y * 0.5), 0.0, std::cos(e.y * 0.5));
    const Quaternion qz(0.0, 0.0, std::sin(e.z * 0.5), std::cos(e.z * 0.5));
    return qy * qx * qz;
}

Quaternion Quaternion::from_to(const Vector3& a, const Vector3& b) {
    const Vector3 na = a.normalized();
    const Vector3 nb = b.normalized();
    if (na == Vector3() || nb == Vector3()) return {};
    const double d = na.dot(nb);
    if (1.0 + d < 1e-12) {
        // Opposite: every perpendicular axis gives a shortest arc of PI.
        const Vector3 axis = na.any_perpendicular();
        return {axis.x, axis.y, axis.z, 0.0};
    }
    // Half-way construction: (a × b, 1 + a·b) normalised is the rotation by the angle between them.
    const Vector3 c = na.cross(nb);
    return Quaternion(c.x, c.y, c.z, 1.0 + d).normalized();
}

Vector3 Quaternion::get_euler() const { return Basis(*this).get_euler(); }

Vector3 Quaternion::get_axis() const {
    const Vector3 v(x, y, z);
    // The identity has no axis; any unit vector will do.
    if (v.length_squared() == 0.0) return {1.0, 0.0, 0.0};
    return v.normalized();
}

double Quaternion::get_angle() const { return 2.0 * std::atan2(Vector3(x, y, z).length(), w); }

Vector3 Quaternion::xform(const Vector3& v) const {
    const Vector3 u(x, y, z);
    const Vector3 t = u.cross(v) * 2.0;
    return v + t * w + u.cross(t);
}


bool Quaternion::is_normalized() const { return math::is_equal_approx(length_squared(), 1.0); }

Quaternion Quaternion::slerp(const Quaternion& to, double weight) const {
    double cosom = dot(to);
    Quaternion target = to;
    if (cosom < 0.0) {
        // q and -q are the same rotation; take the one on the shorter arc.
        cosom = -cosom;
        target = -to;
    }
    double s0 = 1.0 - weight;
    double s1 = weight;
    if (1.0 - cosom > 1e-8) {
        const double omega = std::acos(cosom > 1.0 ? 1.0 : cosom);
        const double sinom = std::sin(omega);
        s0 = std::sin((1.0 - weight) * omega) / sinom;
        s1 = std::sin(weight * omega) / sinom;
        return *this * s0 + target * s1;
    }
    // Nearly parallel: sin(omega) vanishes, a normalised lerp is as good and stays finite.
    return (*this * s0 + target * s1).normalized();
}

double Quaternion::angle_to(const Quaternion& q) const {
    const Quaternion r = inverse() * q;
    return 2.0 * std::atan2(Vector3(r.x, r.y, r.z).length(), std::fabs(r.w));
}

bool Quaternion::is_finite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

bool Quaternion::is_equal_approx(const Quaternion& q) const {
    return math::is_equal_approx(x, q.x) && math::is_equal_approx(y, q.y) && math::is_equal_approx(z, q.z) &&
           math::is_equal_approx(w, q.w);
}

bool Quaternion::is_same_rotation(const Quaternion& q) const { return is_equal_approx(q) || is_equal_approx(-q); }

}  // namespace engine
