#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"

class apuntado_thompson;

// How one Thompson is carried with both hands: the side-on torso twist with
// the head turned back to the gaze, the stock brought from a low diagonal
// carry to the trigger shoulder, a compact upright pose against a very close
// target, both hands kept within reach, and the gun (magazine included)
// pushed out of the torso. All poses are in the character frame.
class porte_thompson {
public:
    static inline const engine::Vector3 CULATA{0.0, -0.076, 0.382};
    static inline const engine::Vector3 BOCA{0.0, 0.027, -0.49};
    static inline const engine::Vector3 REPOSO{-0.52, 1.05, -0.06};

    struct Hueso {
        int index = -1;
        engine::Transform3D rest;
        double weight = 0.0;
    };

    std::weak_ptr<apuntado_thompson> controller;
    std::vector<Hueso> torso;
    std::vector<Hueso> head;
    std::vector<engine::Vector3> hull;
    std::array<std::vector<engine::Vector3>, 3> magazines;

    void setup(const std::shared_ptr<apuntado_thompson>& c);
    void stance(double blend, const engine::Quaternion& aim);
    engine::Transform3D torso_frame() const;
    engine::Transform3D single(const engine::Quaternion& aim, double blend);
    engine::Transform3D clear_torso(const engine::Transform3D& pose, const engine::Transform3D& frame) const;
    engine::Transform3D fit_hands(const engine::Transform3D& pose) const;
    // (half-width, half-depth) of the torso at a height of the character frame.
    static std::pair<double, double> body_radii(double height);
    engine::Transform3D short_pose(bool left = false) const;
    // The compact pose for a target point, with the dual muzzle side when `x_doble` is set.
    static engine::Transform3D pose_corta(const engine::Vector3& punto, bool left, const double* x_doble);
};
