#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "scripts/enemies/giro_rigido.h"

namespace engine {
class Node3D;
class Skeleton3D;
}  // namespace engine

// Desired local poses of some bones of one skeleton for the current step.
class MapaPoses {
public:
    // The same bones with the same poses (what an absent bone held does not count).
    bool operator==(const MapaPoses& otro) const;
    void preparar(int huesos);
    void intercambiar(MapaPoses& otro) noexcept {
        valores_.swap(otro.valores_);
        presente_.swap(otro.presente_);
    }
    bool tiene(int hueso) const { return hueso >= 0 && hueso < static_cast<int>(presente_.size()) && presente_[hueso]; }
    const engine::Transform3D& valor(int hueso) const { return valores_[hueso]; }
    void poner(int hueso, const engine::Transform3D& pose) {
        if (hueso < 0 || hueso >= static_cast<int>(valores_.size())) return;
        valores_[hueso] = pose;
        presente_[hueso] = 1;
    }

private:
    std::vector<engine::Transform3D> valores_;
    std::vector<char> presente_;
};

// Something that bends the upper body on top of the walk (the punch).
class capa_superior {
public:
    virtual ~capa_superior() = default;
    bool active = false;
    double weight = 0.0;
    // Blends entries of `locals` toward its own pose and adds its own bones.
    virtual void mix_upper(MapaPoses& locals, const engine::Transform3D& root_global) = 0;
};

// A skinned two-legged robot walking without animation clips: it measures how
// far the root moved, lifts one foot at a time, keeps planted feet on the
// ground with vertical rays, and poses hips, spine, chest, arms and legs.
// The walk never moves the root.
class marcha_robot {
public:
    struct Pierna {
        int index = 0;
        int thigh = -1, knee = -1, ankle = -1;
        engine::Transform3D thigh_rest, knee_rest, ankle_rest;  // skeleton space
        engine::Transform3D hip_offset;                          // hips' rest to thigh's rest
        double length_up = 0.0;
        double length_low = 0.0;
        double ankle_height = 0.0;
        double side = 0.0;
        double lateral = 0.0;
        bool swing = false;
        double t = 0.0;
        engine::Vector2 base;
        engine::Vector2 start_base;
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    struct Brazo {
        int upper = -1, lower = -1;
        engine::Transform3D upper_rest, lower_rest;  // local
        double side = 0.0;
        double phase = 0.0;
        giro_rigido::Guardado swing;  // its swing about x
    };

    // Tuning.
    double body_size = 1.0;
    double stride_min = 0.18;
    double stride_max = 0.48;
    double step_time = 0.26;
    double air_time_max = 0.5;
    double reach_limit = 0.94;
    double foot_lift = 0.075;
    double crouch_margin = 0.1;
    double crouch_max = 0.22;
    double crouch_base = 0.055;
    double bob_height = 0.012;
    double sway_width = 0.014;
    double arm_swing = 0.1;
    double body_lean = 0.05;
    double toe_off = 0.3;
    double blend_time = 0.22;
    double release_time = 0.14;
    double recover_time = 0.18;
    double settle_time = 0.3;
    double teleport_distance = 0.4;
    double probe_height = 4.0;
    double attack_land_time = 0.12;

    // Links and binding.
    std::weak_ptr<capa_superior> upper;
    std::vector<int> extra_bones;
    // Bones another companion poses after every update (the armoured
    // robot's chest and arms): the body pose leaves them alone.
    std::vector<int> huesos_ajenos;
    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    bool ready = false;
    int hips = -1, spine = -1, chest = -1;
    engine::Transform3D hips_rest, spine_rest, chest_rest;
    std::vector<Pierna> legs;
    std::vector<Brazo> arms;
    engine::Transform3D hips_global;
    engine::Transform3D root_global;

    // Gait.
    bool walking = false;
    bool yielded = false;
    double control = 1.0;
    double control_target = 1.0;
    bool supporting = false;
    double travelled = 0.0;
    double cycle_distance = 0.0;
    double idle_time = 0.0;
    double real_speed = 0.0;
    double stride = 0.42;
    double stride_reach = 0.48;
    double motion_blend = 0.0;
    int steps_since_start = 0;
    int swing_index = -1;
    double swing_span = 0.0;
    double air_time = 0.0;
    engine::Vector3 last_position;
    engine::Vector3 move_dir{0.0, 0.0, -1.0};
    double support_side = 1.0;
    double last_delta = 1.0 / 60.0;

    void setup(engine::Node3D* character);
    void reset();
    void set_active(bool value);
    void set_gait(bool value);
    void resync();
    void update(double delta);

    void pose(double delta);
    void pose_body(double delta);
    void pose_legs();
    double crouch_floor(double extra_horizontal = 0.0) const;
    engine::Vector3 _robot_local_rest(int index) const;

    // Skeleton space <-> world, with the skeleton's current world transform.
    // Inside update() these are the frames read once (inline); outside, read now.
    engine::Transform3D rig_world() const { return marcos_ ? marcos_->rig : _read_rig_world(); }
    engine::Vector3 model_forward() const { return marcos_ ? marcos_->adelante : _read_model_forward(); }
    engine::Vector3 model_right() const { return marcos_ ? marcos_->derecha : _read_model_right(); }
    void _write_bone(int index, const engine::Transform3D& desired);
    void _set_bone_global(int index, const engine::Transform3D& parent_global, const engine::Transform3D& desired);

private:
    struct Suelo {
        engine::Vector3 point;
        engine::Vector3 normal;
        bool impacto = false;
    };
    // The level does not move during a match: a planted foot keeps the probe
    // of its ground point instead of casting it again every step.
    struct Sondeo {
        bool valido = false;
        engine::Vector2 ground;
        double root_y = 0.0;
        Suelo suelo;
    };
    Suelo _ground_base(const Pierna& leg, const engine::Vector2& ground) const;
    Suelo _planted_ground(const Pierna& leg);
    engine::Quaternion _foot_base_rotation(const Pierna& leg) const;
    engine::Quaternion _flat_rotation(const Pierna& leg, const engine::Vector3& normal) const;
    engine::Quaternion _swing_rotation(const Pierna& leg, const engine::Vector3& normal) const;
    engine::Vector3 _hip_point(const Pierna& leg) const;  // skeleton space
    double _overstretch(const Pierna& leg) const;
    int _stretched_leg() const;
    double _planted_reach_excess() const;
    int _leg_to_lift() const;
    engine::Vector2 _landing_base(const Pierna& leg) const;
    void _begin_swing(int index);
    void _plant(Pierna& leg);
    void _advance_swing(double progress);
    void _reground_planted();
    void _solve_leg(const Pierna& leg);
    double _crouch_for(double h) const;
    engine::Vector3 root_position() const { return marcos_ ? marcos_->raiz : _read_root_position(); }
    engine::Transform3D _rig_inverse() const { return marcos_ ? marcos_->a_rig : giro_rigido::inversa(_read_rig_world()); }
    engine::Transform3D _read_rig_world() const;
    engine::Vector3 _read_model_forward() const;
    engine::Vector3 _read_model_right() const;
    engine::Vector3 _read_root_position() const;

    MapaPoses locals_;
    giro_rigido::Guardado lean_, torsion_;
    Sondeo sondeos_[2];
    // The root does not move while the walk updates: its frames are read once.
    struct Marcos {
        engine::Transform3D rig, a_rig;  // and its inverse
        engine::Vector3 adelante, derecha, raiz;
    };
    const Marcos* marcos_ = nullptr;
    // What the last full-weight pose wrote, or was solved from: a standing
    // robot's bones already hold it, so the same pose is not written again.
    // Anything that may have moved the bones behind the walk's back (setup,
    // reset, resync, a yield) forgets them.
    MapaPoses escrito_;
    bool escrito_valido_ = false;
    struct FirmaPiernas {
        engine::Transform3D mundo, modelo, caderas;
        engine::Vector3 pos[2];
        engine::Quaternion rot[2];
        bool operator==(const FirmaPiernas&) const = default;
    };
    FirmaPiernas piernas_;
    bool piernas_validas_ = false;
    void olvidar_poses() { escrito_valido_ = piernas_validas_ = false; }
};
