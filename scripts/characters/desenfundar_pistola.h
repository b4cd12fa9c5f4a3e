#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/scene/node3d.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/gestor_descartes.h"
#include "scripts/characters/objetivo_enemigo.h"

namespace engine {
class Skeleton3D;
}
class apuntar_objetivo;
class desenfundar_pistola;

// The two-gun pose takes over the whole step while the weapon is dual.
class PoseDobleRevolver {
public:
    virtual ~PoseDobleRevolver() = default;
    virtual void advance(double delta, bool detected, engine::Node* target) = 0;
    double left_recoil = 0.0;
    double right_recoil = 0.0;
    std::weak_ptr<desenfundar_pistola> controller;
};

// Arm animator of the revolver: draw from the holster, two-handed aim, recoil,
// reload pose and cylinder, all computed each step from `progress` and the
// target; every arm is placed by the two-bone solver. Base of every animator.
class desenfundar_pistola : public std::enable_shared_from_this<desenfundar_pistola> {
public:
    static constexpr double RECOIL_DURATION = 0.22;

    desenfundar_pistola();
    virtual ~desenfundar_pistola();

    engine::ObjectRef<engine::Node3D> model;
    engine::ObjectRef<engine::Skeleton3D> rig;
    engine::ObjectRef<engine::Node3D> gun;
    std::vector<ArmChain> arms;
    double progress = 0.0;
    double draw_seconds = 0.55;
    engine::Vector3 holster{0.23, 1.075, 0.04};
    engine::Quaternion last_aim_rotation;
    bool aim_rotation_initialized = false;
    double aim_yaw = 0.0;
    double aim_pitch = 0.0;
    double recoil_remaining = 0.0;
    engine::ObjectRef<engine::Node3D> chamber;
    engine::Transform3D chamber_rest;
    // Null until the two-gun pose exists; the single pose then keeps the step.
    std::shared_ptr<PoseDobleRevolver> dual_animation;
    bool _descarte_ciclo_activo = false;
    double _descarte_restante_previo = 0.0;
    std::array<bool, 2> _descarte_emitido{false, false};  // [0] side +1, [1] side -1
    engine::ObjectRef<engine::Node3D> descartes;

    engine::Vector3 posicion_en_funda(double lado = 1.0) const;
    engine::Quaternion rotacion_en_funda() const;
    virtual void trigger_recoil(bool left = false);
    virtual void setup(engine::Node3D* character);
    virtual void advance(double delta, bool detected, engine::Node* target);
    void _actualizar_ciclo_descarte(bool recargando);
    // The discards manager beside the character, fetched on first use and
    // again once it is gone; none for a character without parent.
    virtual GestorDescartes* _gestor_descartes();
    void _quizas_expulsar_casquillos(double t, engine::Node3D* tambor, int lado);
    void pose_reload(double t, const engine::Vector3& aimed_palm, const engine::Quaternion& aimed_hand,
                     const engine::Vector3& aimed_support, const engine::Quaternion& aimed_left,
                     const engine::Quaternion& aimed_gun);
    void actualizar_yugo(engine::Node3D* arma, double apertura, double lado);
    void set_global_bone(int index, const engine::Transform3D& desired);
    void pose_arm(ArmChain& arm, const engine::Vector3& palm, const engine::Quaternion& hand_rotation, double side);
    virtual engine::Vector3 arm_bend_direction(ArmChain& arm, double side);

    bool activo() const;

protected:
    friend class animacion_doble_pistola;
    // Weapon fields the animator follows (0 / 1 / false without a weapon).
    double reload_remaining() const;
    double reload_seconds() const;
    bool weapon_dual() const;
    const GanchosBrazos* ganchos() const;
    engine::Transform3D skeleton_global() const;
    void place_gun(engine::Node3D* arma, const engine::Vector3& origin, const engine::Quaternion& rotation);

private:
    // The model's casts, asked several times a step: kept while it is the
    // same live node.
    struct Moldes {
        engine::ObjectRef<engine::Node3D> de;
        const GanchosBrazos* ganchos = nullptr;
        const apuntar_objetivo* personaje = nullptr;
    };
    mutable Moldes moldes_;
    const Moldes& moldes() const;

protected:
    // The target's casts (aim point), kept while it is the same live node.
    objetivos::Casts objetivo_;

private:
    engine::ObjectRef<engine::Node3D> yugo_;
};
