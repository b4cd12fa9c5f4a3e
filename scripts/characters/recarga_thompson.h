#pragma once

#include "engine/math/transform3d.h"

namespace engine {
class Node3D;
}

// The Thompson's reload as a function of its phase t in 0..1: presentation of
// the gun, magazine out and back in, the cocking handle, and the support
// hand's road from the fore-grip to the magazine, the belt and the handle.
class recarga_thompson {
public:
    recarga_thompson() = delete;

    // Smootherstep of t between a and b.
    static double phase_blend(double t, double a, double b);
    static double presentation(double t);
    // How far the magazine has slid down out of the gun, metres.
    static double magazine_drop(double t);
    static bool magazine_visible(double t);
    // How far the cocking handle is drawn back, metres.
    static double bolt_pull(double t);
    // The support hand's world transform: the grip's orientation on the gun
    // throughout, its position moving between the targets.
    static engine::Transform3D hand_pose(const engine::Transform3D& weapon, const engine::Transform3D& model,
                                         const engine::Transform3D& grip, double t);
};
