#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/aabb.h"
#include "engine/math/vector3.h"
#include "scripts/environment/efecto_meteorologico.h"

namespace engine {
class MeshInstance3D;
class ShaderMaterial;
}  // namespace engine

class SonidoAmbiental;
namespace particulas_meteorologicas {
class MallaParticulas;
}

// The rain `LluviaDesierto` under the cloud dome: falling drops and ground
// splashes, the ground getting wet and drying, the light rain loop. Also the
// sampler of ground heights and the wetness the other effects read. The
// controller writes its strength, bearing and wind every frame.
class lluvia_desierto : public efecto_meteorologico {
public:
    static constexpr const char* RUTA = "scripts/environment/lluvia_desierto";
    static constexpr const char* CLIP = "assets/audio/ambiente/lluvia_ligera_l2.mp3";
    static constexpr int GOTAS = 768;
    static constexpr int GOTAS_MOVIL = 384;
    static constexpr int CADA_SALPICADURA = 8;
    static constexpr double SEGUNDOS_MOJAR = 12.0;
    static constexpr double SEGUNDOS_SECAR = 40.0;
    static constexpr double GANANCIA = 0.3;

    lluvia_desierto();

    double humedad = 0.0;
    double humedad_aplicada = -1.0;
    double tiempo = 0.0;
    int cantidad_gotas = 0;
    particulas_meteorologicas::MallaParticulas* gotas = nullptr;
    particulas_meteorologicas::MallaParticulas* salpicaduras = nullptr;
    engine::ObjectRef<engine::MeshInstance3D> suelo;
    std::shared_ptr<engine::ShaderMaterial> material_suelo;
    std::vector<engine::Vector3> vertices_suelo;
    // Vertices per grid row; 0 when the ground is no full square grid.
    int columnas = 0;
    engine::AABB caja_suelo;  // the grid's box, read once with the vertices
    SonidoAmbiental* audio = nullptr;

    // World height of the ground at world (x, z): on the grid, bilinear over
    // the cell's two triangles and clamped to the border outside it; a ground
    // that is no square grid reads as its own flat plane; 0 without a ground.
    double altura_suelo(double x, double z) const;

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    void leer_suelo();
    void enviar(double fuerza, double dia);
};
