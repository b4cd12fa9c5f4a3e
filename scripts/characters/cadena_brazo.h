#pragma once

#include <cmath>
#include <optional>

#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

// A rest's rotation, worked out again only when the rest changes: the arm
// solvers need it every step.
class RotacionReposo {
public:
    const engine::Quaternion& de(const engine::Basis& base) const {
        if (!listo_ || !(base == base_)) {
            base_ = base;
            giro_ = base.get_rotation_quaternion();
            listo_ = true;
        }
        return giro_;
    }

private:
    mutable engine::Basis base_;
    mutable engine::Quaternion giro_;
    mutable bool listo_ = false;
};

// One code-driven arm: bone indices, rests and setup poses, and what the last
// solve left behind. All points are in skeleton space.
struct ArmChain {
    int upper = -1;
    int elbow = -1;
    int hand = -1;
    engine::Transform3D upper_rest, elbow_rest, hand_rest;
    engine::Transform3D upper_pose, elbow_pose, hand_pose;
    engine::Vector3 palm_offset{0.0, -0.077, 0.014};
    // Last pole of the cowboy elbow hook; zero means none.
    engine::Vector3 pole;
    // Absent reads as 1.
    std::optional<double> draw_phase;
    // Absent reads as zero.
    std::optional<engine::Vector3> wrist;
    // The two-gun pose: whether the arm has aimed since its last holster, and
    // its smoothed aimed gun rotation.
    bool aim_initialized = false;
    engine::Quaternion last_aim_rotation;

    const engine::Quaternion& upper_rest_rotation() const { return upper_rest_giro.de(upper_rest.basis); }
    const engine::Quaternion& elbow_rest_rotation() const { return elbow_rest_giro.de(elbow_rest.basis); }
    const engine::Quaternion& hand_rest_rotation() const { return hand_rest_giro.de(hand_rest.basis); }

    double upper_length() const { return upper_rest.origin.distance_to(elbow_rest.origin); }
    double forearm_length() const { return elbow_rest.origin.distance_to(hand_rest.origin); }

    // Caches behind the *_rest_rotation() readers.
    RotacionReposo upper_rest_giro, elbow_rest_giro, hand_rest_giro;
};

// Hooks a character may offer to the arm animators; found with dynamic_cast
// on the character node.
class GanchosBrazos {
public:
    virtual ~GanchosBrazos() = default;
    virtual engine::Vector3 anclaje_funda(double lado) const = 0;
    virtual engine::Vector3 limitar_palma_torso(const engine::Vector3& palma) const = 0;
    virtual engine::Vector3 pole_codo_cowboy(ArmChain& arm, double lado, const engine::Vector3& wrist) const = 0;
};

namespace vectores {
// Unit vector, or zero for a (near) zero or non-finite one: never NaN.
inline engine::Vector3 normalizado(const engine::Vector3& v, double minimo_cuadrado = 1e-12) {
    const double l2 = v.length_squared();
    if (!std::isfinite(l2) || l2 <= minimo_cuadrado) return engine::Vector3();
    return v / std::sqrt(l2);
}
// v without its component along the unit vector u.
engine::Vector3 sin_componente(const engine::Vector3& v, const engine::Vector3& u);
}  // namespace vectores
