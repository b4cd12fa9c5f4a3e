#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/transform3d.h"
#include "scripts/enemies/marcha_robot.h"

namespace engine {
class Node3D;
class Skeleton3D;
}  // namespace engine

// A timed punch drawn in code on top of the walk: one arm winds up, drives to
// the target and recovers while the other keeps a guard, and the hips, spine,
// chest, neck and head turn, shift and lean with it.
class punetazo_robot : public capa_superior, public std::enable_shared_from_this<punetazo_robot> {
    // Made through std::make_shared: the walk keeps a weak link to it.
public:
    struct Fases {
        double prep = 0.0, u_hips = 0.0, u_torso = 0.0, u_arm = 0.0, hold = 0.0, rec = 0.0, drive = 1.0;
    };
    struct Medida {
        double reach = 0.0, extended = 0.0, elbow = 0.0;
    };

    // Tuning.
    double body_size = 1.0;
    double duration = 25.0 / 24.0;
    double impact_time = 14.0 / 24.0;
    double prep_end = 0.38;
    double hold_end = 0.72;
    double blend_in = 0.14;
    double blend_out = 0.18;
    std::string punch_side = "L";
    std::string guard_side = "R";
    double ext_max = 0.96;
    double wrist_twist = 0.35;
    double crouch_prep = 0.055;
    double crouch_max = 0.22;
    double shift_back = 0.035;
    double shift_forward = 0.05;
    double yaw_hips = 0.08;
    double yaw_spine = 0.055;
    double yaw_chest = 0.075;
    double lean = 0.05;
    double head_follow = 0.55;

    // State.
    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    std::weak_ptr<marcha_robot> march;
    bool ready = false;
    engine::Vector3 target_position;
    bool has_target = false;
    double clock = 0.0;
    int hips = -1, spine = -1, chest = -1, neck = -1, head = -1;
    int punch_upper = -1, punch_fore = -1, punch_hand = -1;
    int guard_upper = -1, guard_fore = -1, guard_hand = -1;
    std::vector<int> extra_bones;
    std::map<int, engine::Transform3D> rest;
    std::map<int, engine::Transform3D> rest_global;

    void setup(engine::Node3D* character, const std::shared_ptr<marcha_robot>& march_controller);
    void reset();
    void start();
    void set_active(bool value);
    void advance(double delta);
    Fases phase_values() const;
    void mix_upper(MapaPoses& locals, const engine::Transform3D& root_global) override;
    engine::Vector3 target_position_rig() const;
    Medida measure_arm() const;

private:
    struct Brazo {
        engine::Transform3D upper, fore;  // local poses
    };
    Brazo _solve_arm(int upper, int fore, int hand, const engine::Transform3D& chest_pose, const engine::Vector3& target,
                     const engine::Vector3& pole, double twist, const engine::Vector3& right) const;
    const engine::Transform3D& rest_de(int hueso) const;
    const engine::Transform3D& rest_global_de(int hueso) const;
    // `rest` and `rest_global` by bone index, read many times a step.
    std::vector<engine::Transform3D> reposo_, reposo_global_;
    std::vector<char> con_reposo_;
    // The yaw and lean of the hips, spine, chest, neck and head, kept while
    // their angles stay (the hold and the end of a punch).
    giro_rigido::Guardado giro_caderas_;
    giro_rigido::Guardado giros_torso_[4][2];
};
