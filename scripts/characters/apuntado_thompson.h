#pragma once

#include <array>
#include <memory>

#include "engine/core/object.h"
#include "engine/math/basis.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "scripts/characters/desenfundar_pistola.h"

class porte_thompson;
class pose_doble_thompson;

// Arm animator of the Thompson: raises the gun from a low carry to the
// shoulder with the draw, eases it toward the target from the stock, kicks it
// on each shot, folds it against a very close target, shows the bought
// magazine and plays the reload (magazine out, hand to the belt, magazine in,
// cocking handle). Both hands are then put on the gun by the arm solver.
// Arm 0 is the trigger hand (the ".L" chain), arm 1 the support hand.
class apuntado_thompson : public desenfundar_pistola {
public:
    static constexpr double KICK_SECONDS = 0.08;
    // Magazine node of each tier, in tier order, and the cocking handle.
    static constexpr const char* CARGADORES[3] = {"Cargador_recto", "Tambor_50", "Tambor_100"};
    static constexpr const char* PALANCA = "Thompson_Palanca_carga";

    apuntado_thompson();
    ~apuntado_thompson() override;

    std::array<engine::Transform3D, 2> grips;
    std::array<engine::Transform3D, 2> dual_grips;
    // Palm centre of each arm in its hand's rest frame.
    std::array<engine::Vector3, 2> mesh_palm_offset;
    std::shared_ptr<porte_thompson> carry;
    std::shared_ptr<pose_doble_thompson> dual_pose;
    double left_kick = 0.0;
    engine::Quaternion aim_rotation;
    bool aim_initialized = false;
    engine::Vector3 close_point;
    double close_amount = 0.0;
    double reload_phase = 0.0;
    double reload_presentation = 0.0;

    void setup(engine::Node3D* character) override;
    void advance(double delta, bool detected, engine::Node* target) override;
    void trigger_recoil(bool left = false) override;
    engine::Vector3 arm_bend_direction(ArmChain& arm, double side) override;

    engine::Quaternion orientacion_hacia(const engine::Vector3& origin, engine::Node* target) const;
    // Puts hand `index` so that its palm lies at the world transform `desired`.
    void hand_pose(int index, const engine::Transform3D& desired);
    // How far a hand (wrist point and orientation, skeleton frame) must move
    // to lie outside the torso; zero when it does.
    engine::Vector3 despeje_torso(int index, const engine::Vector3& wrist, const engine::Basis& hand) const;
    void magazine_pose(engine::Node3D* weapon, double handling);
    void _quizas_soltar_cargador(engine::Node3D* arma, int lado, double t);
    virtual double support_grip_z(int tier) const;

    // Bought magazine tier, 0..2.
    static int nivel_cargador();
    // The magazine node of `tier` below `weapon`, or null: a missing node
    // leaves only its own tier without magazine.
    static engine::Node3D* cargador_de(engine::Node3D* weapon, int tier);
    // Frame changes: character frame to skeleton frame, and the character's world transform.
    engine::Transform3D personaje_a_esqueleto() const;
    engine::Transform3D personaje_global() const;
    // The node's current arm cone, degrees.
    double cono_brazo() const;
    // The weapon's left gun, made when missing.
    engine::Node3D* preparar_izquierda();
    // Weapon reload state the poses follow.
    double recarga_restante() const { return reload_remaining(); }
    double recarga_total() const { return reload_seconds(); }
    bool doble() const { return weapon_dual(); }

    // The target's aim point in the character frame.
    engine::Vector3 punto_en_personaje(engine::Node* target) const;

protected:
    // Thompson setup up to the grips, shared with the human model.
    bool preparar_brazos(engine::Node3D* character);
};

// The human gangster's animator: the same stance and reload, with the hand
// grips worked out from the model's finger bones.
class apuntado_ganster_humano : public apuntado_thompson {
public:
    void setup(engine::Node3D* character) override;
    double support_grip_z(int tier) const override { return -0.238; }
    // The arm's hand rest in the character frame.
    engine::Transform3D _mano_modelo(const ArmChain& arm) const;
};
