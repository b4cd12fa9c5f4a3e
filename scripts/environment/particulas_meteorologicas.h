#pragma once

#include <functional>
#include <memory>

#include "engine/math/aabb.h"
#include "engine/render/mesh_instance_3d.h"

namespace engine {
class ArrayMesh;
struct Color;
class Node;
class ShaderMaterial;
struct Transform3D;
}  // namespace engine

class hora_desierto;

// What the weather effects share: their particle meshes (one quad drawn once
// per particle, so a whole system is one instanced draw), the tree state they
// run under and the neighbours they read.
namespace particulas_meteorologicas {

// A particle system with a fixed culling box: its quads are collapsed to
// points until the shader opens them out, so the instances' own box says nothing.
class MallaParticulas : public engine::MultiMeshInstance3D {
public:
    using engine::MultiMeshInstance3D::MultiMeshInstance3D;
    engine::AABB caja;
    engine::AABB get_aabb() const override { return caja; }
    std::shared_ptr<engine::ShaderMaterial> material;
};

// Fills the transform (placement) and the colour (the particle's seeds) of particle i.
using Colocar = std::function<void(int i, engine::Transform3D& lugar, engine::Color& semillas)>;

// Two triangles with the UVs (0,0) (1,0) (1,1) (0,0) (1,1) (0,1): all six
// vertices at the origin, or with `unidad` at (u - 0.5, v - 0.5, 0).
std::shared_ptr<engine::ArrayMesh> cuadro(bool unidad);

// A hidden child particle system of `cantidad` quads on the shader at `ruta`,
// casting no shadow, in `visuales_repeticion`.
MallaParticulas* crear(engine::Node* padre, const char* nombre, const char* ruta, int cantidad,
                       const engine::AABB& caja, bool unidad, const Colocar& colocar);

// The tree state an effect runs under: `activo` false outside a tree and
// during the death replay (then nothing at all happens).
struct Estado {
    bool activo = false;
    bool pausado = false;
};
Estado estado(const engine::Node* efecto);

// The environment controller beside the effect, once it is prepared.
hora_desierto* controlador(const engine::Node* efecto);
// The controller's daylight for its current sun; 1 without one.
double luz_dia(const hora_desierto* control);
// The larger of the rain's strength and the ground's wetness; 0 without rain.
double humedad(const engine::Node* efecto);

double frac(double v);
// 0..1, a non-finite value as 0.
double unidad(double v);
// `v` modulo `periodo`, in 0 up to but excluding the period.
double envolver(double v, double periodo);

inline constexpr double UMBRAL = 0.001;
inline constexpr const char* GRUPO_REPETICION = "visuales_repeticion";

}  // namespace particulas_meteorologicas
