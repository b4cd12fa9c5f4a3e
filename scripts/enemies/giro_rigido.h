#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"

// The walk and its overlays turn bones dozens of times a step, always with
// pure rotations: these skip the general orthonormalisation and inverse.
namespace giro_rigido {

// The quaternion of a rotation basis (orthonormal, not mirrored); unit up to
// rounding, which the skeleton's setters take out.
inline engine::Quaternion de(const engine::Basis& m) { return m.rotation_to_quaternion(); }

// The inverse of a rigid transform (rotation and translation only).
inline engine::Transform3D inversa(const engine::Transform3D& t) {
    const engine::Basis b = t.basis.transposed();
    return engine::Transform3D(b, -b.xform(t.origin));
}

// Bit for bit the same value (unlike ==, tells 0.0 from -0.0): the key of a
// cached rotation, so that reusing it gives exactly what computing it would.
inline bool mismo(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
inline bool mismo(const engine::Vector3& a, const engine::Vector3& b) {
    return mismo(a.x, b.x) && mismo(a.y, b.y) && mismo(a.z, b.z);
}

// A rotation about an axis, rebuilt only when the axis or the angle change
// (bit for bit): a still robot turns its bones by the same angles every step.
class Guardado {
public:
    const engine::Basis& de(const engine::Vector3& eje, double angulo) {
        if (!valido_ || !mismo(eje, eje_) || !mismo(angulo, angulo_)) {
            valor_ = engine::Basis::from_axis_angle(eje, angulo);
            eje_ = eje;
            angulo_ = angulo;
            valido_ = true;
        }
        return valor_;
    }

private:
    bool valido_ = false;
    engine::Vector3 eje_;
    double angulo_ = 0.0;
    engine::Basis valor_;
};

}  // namespace giro_rigido
