#pragma once

#include <array>
#include <string>
#include <vector>

#include "scripts/characters/pirata/animacion_trabuco_juego.h"

// Poses a pirate model with one or two blunderbusses by action name and time,
// for a viewer: carry, draw, aim high, low and sweeping, firing with the lock
// moving, reloading, walking, turning and dying. Every call resets the
// skeleton and poses from the action time alone; only the shot times carry
// over, so the viewer may jump to any moment.
class animacion_trabuco_visor : public animacion_trabuco_juego {
public:
    struct Pieza {
        engine::ObjectRef<engine::Node3D> nodo;
        engine::Transform3D reposo;
        bool del_martillo = false;  // else the pan cover
    };

    std::array<engine::ObjectRef<engine::Node3D>, 2> flashes;
    std::array<std::vector<Pieza>, 2> parts;
    std::array<engine::ObjectRef<engine::Node3D>, 2> pivotes_martillo;
    std::array<engine::ObjectRef<engine::Node3D>, 2> pivotes_rastrillo;
    // An arm whose bones the model lacks; its poses are skipped.
    std::array<bool, 2> brazo_valido{false, false};

    void setup_preview(engine::Node3D* character, const std::vector<engine::Node3D*>& weapons);
    void pose_preview(const std::string& action, double t, double total, double clock);
    engine::Vector3 arm_bend_direction(ArmChain& arm, double side) override;

private:
    void posar_llave(int i, double kick);
    void piernas_caminando(double t);
    void mano_a(int i, const engine::Transform3D& objetivo);
};
