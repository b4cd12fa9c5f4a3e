#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/basis.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class MeshInstance3D;
}

// A weapon let go by a dying character: a loose copy that falls, tumbles and
// comes to rest lying on its side, its lowest visible corner just above the
// floor where the character stood. Used for the second gun of a dual weapon;
// the death collapse drops the held gun by the same rule (caida_arma below).
class arma_caida : public engine::Node3D {
public:
    static constexpr double GIRO_X = 2.8;
    static constexpr double GIRO_Z = -2.3;

    arma_caida();
    ~arma_caida() override;

    engine::Vector3 velocity;
    double floor_y = 0.0;
    bool grounded = false;
    double settle = 0.0;
    engine::Basis contact;
    engine::Basis resting;
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> meshes;

    // Adds `nodo` under `parent` with a copy of `source` in the source's world
    // placement, and hides the source. Returns the node, now owned by `parent`.
    static arma_caida* start(std::unique_ptr<arma_caida> nodo, engine::Node3D* source, engine::Node* parent,
                             const engine::Vector3& push, double floor_height);
    double lowest() const;
    void support_on_floor();

protected:
    void physics_process(double delta) override;
};

// The fall both dropped weapons follow.
namespace caida_arma {

inline constexpr double HOLGURA_SUELO = 0.015;
inline constexpr double GRAVEDAD = 9.8;
inline constexpr double TIEMPO_ASENTADO = 0.2;

// Copy of a weapon subtree without its groups (nor, being plain nodes, any
// behaviour or connections).
std::unique_ptr<engine::Node3D> copiar(const engine::Node3D* fuente);
void ocultar_llamarada(engine::Node* copia);
// The copy's meshes that are visible in the scene graph.
std::vector<engine::ObjectRef<engine::MeshInstance3D>> mallas_visibles(engine::Node* copia);
// Least world height of the corners of the meshes' bounding boxes; +inf without meshes.
double punto_mas_bajo(const std::vector<engine::ObjectRef<engine::MeshInstance3D>>& mallas);
// Moves `arma` vertically so that its lowest corner is at floor_y + HOLGURA_SUELO.
void apoyar(engine::Node3D* arma, const std::vector<engine::ObjectRef<engine::MeshInstance3D>>& mallas,
            double floor_y);
// Lying orientation: -z along `adelante` made level (or `respaldo` when it is
// about vertical), world up as up, then turned by `giro` about its own -z.
engine::Basis orientacion_reposo(const engine::Vector3& adelante, const engine::Vector3& respaldo, double giro);

// The moving parts of one fall.
struct Caida {
    engine::Vector3& velocity;
    double floor_y;
    bool& grounded;
    double& settle;
    engine::Basis& contact;
    const engine::Basis& resting;
    const std::vector<engine::ObjectRef<engine::MeshInstance3D>>& meshes;
    double spin_x;
    double spin_z;
};
// One fixed step of the fall.
void paso(engine::Node3D* arma, const Caida& caida, double delta);

}  // namespace caida_arma
