#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/rig_personaje.h"

namespace engine {
class Skeleton3D;
}

// Keeps both feet planted while the body turns above them, and steps one
// foot at a time once the turn is large enough or a foot is off its spot.
class pasos_giro {
public:
    struct Pie {
        int upper = -1, knee = -1, ankle = -1;
        engine::Transform3D rest, upper_rest, knee_rest;
        engine::Transform3D upper_pose, knee_pose, ankle_pose;
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 start_position, end_position;
        engine::Quaternion start_rotation, end_rotation;
        // Caches of the thigh's and shin's rest rotations.
        RotacionReposo upper_rest_giro, knee_rest_giro;
        // The rotation of its rest spot in the world, and its held poses.
        mutable rig_personaje::GiroGuardado destino_giro;
        rig_personaje::PoseFija upper_fija, knee_fija, ankle_fija;
    };

    virtual ~pasos_giro() = default;

    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    int hips = -1;
    engine::Transform3D hips_rest;
    std::vector<Pie> feet;
    int active_foot = -1;
    int next_foot = 0;
    double elapsed = 0.0;
    double duration = 0.16;
    double accumulated_yaw = 0.0;
    double lower_body = 0.0;
    double step_height = 0.025;
    double step_angle = 0.3141592653589793;

    void setup(engine::Node3D* character);
    virtual void advance(double delta, double yaw_delta);
    virtual engine::Transform3D rest_world(const Pie& foot) const;
    bool needs_step(int index) const;
    void solve_leg(Pie& foot);
    void set_global_bone(int index, const engine::Transform3D& desired);

protected:
    void regla_de_paso(double delta, double yaw_delta);
};
