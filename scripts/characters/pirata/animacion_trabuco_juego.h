#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/basis.h"
#include "engine/math/transform3d.h"
#include "scripts/characters/desenfundar_pistola.h"

namespace engine {
class MeshInstance3D;
class StandardMaterial3D;
}  // namespace engine

// The pirate's arms, hands, fingers and stance with one or two blunderbusses:
// low carry at the hip, raised to the shoulder in profile (one gun) or held
// square at the chest (two), a kick per discharge, and the muzzle-loading
// reload with cartridge and ramrod, all recomputed each step from the draw
// progress, the reload fraction and the target.
class animacion_trabuco_juego : public desenfundar_pistola {
public:
    static constexpr double GRIP_CLEARANCE = 0.02;
    static constexpr double GRIP_CREASE = 0.016;
    static constexpr double ROD_HOLD_FROM_END = 0.05;
    static constexpr double DURACION_RETROCESO = 0.23;

    // Curl angles in degrees, thumb to little.
    using Agarre = std::array<double, 5>;
    static constexpr Agarre EMPUNADURA{22, 34, 52, 60, 62};
    static constexpr Agarre APOYO{18, 28, 44, 50, 52};
    static constexpr Agarre CARTUCHO{48, 56, 50, 38, 30};
    static constexpr Agarre BAQUETA{58, 70, 70, 66, 60};
    static constexpr Agarre ABIERTA{6, 4, 6, 8, 10};

    // Blunderbuss points, weapon space (unscaled).
    static inline const engine::Vector3 BOCA{0.0, 0.064, -0.359};
    static inline const engine::Vector3 BAQUETA_CENTRO{0.014, -0.004, -0.156};
    static constexpr double BAQUETA_GUARDADA = 0.182;
    static constexpr double LARGO_BAQUETA = 0.27;

    struct Dedo {
        int bone = -1;
        int finger = 1;  // 1 thumb .. 5 little
        int phalanx = 1;  // 3 is the distal one
        int side = 0;     // arm index
        engine::Quaternion rest;
        engine::Vector3 axis;
        engine::Vector3 axis_pulgar;
    };
    // What this animator keeps per arm beside the shared arm record.
    struct Mano {
        engine::Basis anatomical;
        double palm_sign = 1.0;
        engine::Vector3 grip_local;
        bool completa = false;  // anatomical and grip_local were found
    };

    animacion_trabuco_juego();
    ~animacion_trabuco_juego() override;

    std::array<engine::ObjectRef<engine::Node3D>, 2> guns;
    std::array<engine::Basis, 2> grip_basis;
    std::array<engine::Vector3, 2> palm_offsets;
    std::array<Mano, 2> manos;
    std::vector<Dedo> finger_data;
    std::array<double, 2> last_shot{-100.0, -100.0};
    double clock = 0.0;
    bool dual = false;
    std::array<engine::ObjectRef<engine::MeshInstance3D>, 2> rods;
    std::array<engine::ObjectRef<engine::Node3D>, 2> baquetas_modelo;
    std::shared_ptr<engine::StandardMaterial3D> _rod_material;
    engine::ObjectRef<engine::MeshInstance3D> _cartucho;

    void setup(engine::Node3D* character) override;
    void advance(double delta, bool detected, engine::Node* target) override;
    void trigger_recoil(bool left = false) override;
    engine::Vector3 arm_bend_direction(ArmChain& arm, double side) override;

    bool inerte() const;
    void solve_hand(int index, const engine::Transform3D& world);
    engine::Transform3D gun_hand(int index, engine::Node3D* weapon, bool support = false) const;
    engine::Vector3 ajustar_alcance(engine::Node3D* weapon, const std::map<int, engine::Transform3D>& goals);
    engine::Transform3D agarre_baqueta(int index, engine::Node3D* weapon, const engine::Vector3& point) const;
    void _fingers(int working, bool reloading, double phase, double rod_weight = 0.0);
    void _asegurar_utilidades_dual();
    static double smooth_phase(double t, double a, double b);
    static Agarre _angulos_trabajo(double phase);

protected:
    // Palm point, grip frame, finger records, palm sign and rod grip of arm i.
    void preparar_mano(int i);
    // Reload state of this step.
    double r_ = 0.0;
    bool recargando_ = false;

private:
    engine::MeshInstance3D* _crear_baqueta(engine::Node3D* arma);
    void _buscar_baquetas();
    void _posar_recarga();
};
