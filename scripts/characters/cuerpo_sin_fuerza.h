#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/math/transform3d.h"

namespace engine {
class Skeleton3D;
class PhysicalBone3D;
class PhysicalBoneSimulator3D;
}  // namespace engine

// The ragdoll a dead character falls into: one capsule body per main bone,
// joined with limits, on a layer of its own that meets the level's ground.
// While it runs it writes the bodies' poses into the skeleton and leaves them
// under the skeleton's `poses_fisicas` metadata for the death replay.
class cuerpo_sin_fuerza {
public:
    static constexpr const char* META_POSES = "poses_fisicas";
    static constexpr uint32_t CAPA = 128;     // layer 8
    static constexpr uint32_t MASCARA = 129;  // layers 1 (ground) and 8
    static constexpr uint32_t MASCARA_MANOS = 1;  // the ground only
    static constexpr double VELOCIDAD_QUIETA = 0.12;
    static constexpr double GIRO_QUIETO = 0.35;
    static constexpr double REPOSO_NECESARIO = 0.2;
    // Per-second rates. A body at rest must stop turning, or the quiet rule
    // never ends the death: every body damps its turn a little more than a
    // loose fall would need, and hands and feet (whose twist is locked) all
    // but stop turning on their own.
    static constexpr double AMORTIGUACION_GIRO = 4.0;
    static constexpr double AMORTIGUACION_GIRO_EXTREMOS = 20.0;

    // One body of the table: sizes in metres, mass in kg, limits in degrees.
    struct Fila {
        std::string hueso;
        double length;
        double radius;
        double mass;
        bool bisagra;  // forearm and shin: hinge from -115 to +8 degrees
        double limite_xz;
        double limite_y;
    };
    static const std::vector<Fila>& filas();
    static std::string nombre_cuerpo(const std::string& hueso);

    cuerpo_sin_fuerza();
    ~cuerpo_sin_fuerza();

    engine::ObjectRef<engine::Skeleton3D> rig;
    engine::ObjectRef<engine::PhysicalBoneSimulator3D> simulador;
    std::map<int, engine::ObjectRef<engine::PhysicalBone3D>> cuerpos;
    std::vector<engine::Transform3D> pose_inicial;
    bool activo = false;
    double reposo = 0.0;

    // Builds the bodies from the current pose and starts them. False when they
    // cannot move (no skeleton, no body, or no physics world); nothing is left
    // behind then.
    bool iniciar(engine::Skeleton3D* esqueleto);
    std::vector<engine::Transform3D> poses_actuales() const;
    void registrar_pose();
    void detener();
    bool asentado(double delta);

    // The metadata list: per pose [x axis, y axis, z axis, origin].
    static engine::Array lista_poses(const std::vector<engine::Transform3D>& poses);
    // Back from the metadata; none unless it is a well-formed list.
    static std::optional<std::vector<engine::Transform3D>> leer_poses(const engine::Variant& lista);

private:
    void escribir(const std::vector<engine::Transform3D>& poses);
};
