#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class ArrayMesh;
class Material;
class Mesh;
class MeshInstance3D;
class Skeleton3D;
class Skin;
class StandardMaterial3D;
}  // namespace engine
class enemigo_esfera;

// A dead robot falls apart: frozen copies of its visible meshes topple over
// backward as one body for 0.6 s, then burst into pieces that fly, bounce,
// slide to rest and fade; 2.8 s after the death everything is gone. The same
// robot number, landed attacks and model always give the same burst.
class muerte_robot : public engine::Node3D {
public:
    static constexpr double FALL_TIME = 0.6;
    static constexpr double FADE_START = 1.75;
    static constexpr double DURATION = 2.8;
    static constexpr double MARGEN_SUELO = 0.015;
    static constexpr double GRAVEDAD = 4.5;
    static constexpr double REBOTE = 0.2;
    static constexpr double UMBRAL_REBOTE = 0.3;
    static constexpr double FRENO_DESLIZ = 9.0;
    static constexpr double FRENO_GIRO = 10.0;
    static constexpr int64_t FACTOR_SEMILLA = 713;
    // Entries each class-wide cache keeps at most; meshes of freed robots
    // drop out first, so the caches never grow with the number of deaths.
    static constexpr std::size_t LIMITE_CACHE = 128;

    struct Pieza {
        engine::ObjectRef<engine::MeshInstance3D> mesh;
        engine::Vector3 velocity;
        engine::Vector3 spin;
    };
    struct Desvanecido {
        std::shared_ptr<engine::StandardMaterial3D> material;
        double alpha = 1.0;
    };

    muerte_robot();
    ~muerte_robot() override;

    // Builds the effect for a robot about to die and puts it beside the robot
    // (under the robot's parent). Null when the robot has no parent.
    static muerte_robot* capture(enemigo_esfera* robot, const std::string& model_path = "Modelo");

    double elapsed = 0.0;
    bool impacted = false;
    std::vector<Pieza> pieces;
    engine::Transform3D initial;
    double floor_y = 0.0;
    engine::RandomNumberGenerator rng;
    std::vector<Desvanecido> fade_materials;

    // Index of the one bind that drives every vertex of a skinned mesh, or -1.
    static int hueso_rigido(const engine::Mesh& mesh);
    // Class-wide caches (mesh resource -> entry), for tests and measurements.
    static std::size_t tamano_cache_rigidos();
    static std::size_t tamano_cache_pivotes();
    static void reiniciar_caches();

protected:
    void physics_process(double delta) override;
    void exit_tree() override;

private:
    void capturar(enemigo_esfera* robot, const std::string& model_path);
    void crear_pieza(engine::MeshInstance3D* fuente);
    const std::vector<engine::Transform3D>& binds_para(const engine::Skin* skin, const engine::Skeleton3D* esqueleto);
    void center_pivot(engine::MeshInstance3D* pieza, bool malla_fuente);
    void prepare_fade(engine::MeshInstance3D* pieza);
    void impact();
    void update_fade();
    double punto_mas_bajo(const engine::MeshInstance3D* pieza) const;

    std::map<std::pair<const engine::Skin*, const engine::Skeleton3D*>, std::vector<engine::Transform3D>> cache_binds_;
    std::map<const engine::Material*, std::shared_ptr<engine::StandardMaterial3D>> material_copies_;
    bool fundido_iniciado_ = false;
};
