#pragma once

#include "engine/math/basis.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector3.h"

namespace engine {
class Node3D;
class Skeleton3D;
}  // namespace engine
struct ArmChain;

// How the pirate holds a blunderbuss: display scale, low carry, butt on the
// shoulder, profile stance, hanging free hand, elbow pole and hand arcs.
// Stateless; both pirate animators (game and preview) call it. Model space is
// the character node's frame (+y up, facing -z, +x its right); skeleton space
// the frame of bone global poses.
class porte_trabuco {
public:
    static constexpr double ESCALA_ARMA = 0.8;
    static constexpr double GIRO_POSTURA = 0.74;  // 0.35 + 0.15 + 0.24

    static engine::Transform3D mano_libre(engine::Node3D* personaje, engine::Skeleton3D* esq, const ArmChain& brazo);
    static double peso_apoyo(double progreso);
    static engine::Transform3D arma_reposo(bool dual, double lado);
    static void perfilar(engine::Node3D* personaje, engine::Skeleton3D* esq, double peso);
    // Angles are (pitch, yaw, roll).
    static engine::Transform3D arma_al_hombro(engine::Node3D* personaje, engine::Skeleton3D* esq,
                                              const ArmChain& brazo, const engine::Vector3& angulos);
    static void colocar_piernas(engine::Node3D* personaje, engine::Skeleton3D* esq, double peso);
    static void hueso_global(engine::Skeleton3D* esq, int hueso, const engine::Transform3D& objetivo);
    static engine::Vector3 polo_codo(engine::Node3D* personaje, engine::Skeleton3D* esq, const ArmChain& brazo,
                                     double apertura, double caida);
    static engine::Vector3 arco_mano(const engine::Vector3& desde, const engine::Vector3& hasta, double peso,
                                     engine::Node3D* personaje, double lado);

    // Frame changes shared by the pirate's animators.
    static engine::Vector3 direccion_a_esqueleto(engine::Node3D* personaje, engine::Skeleton3D* esq,
                                                 const engine::Vector3& d);
    static engine::Vector3 punto_a_esqueleto(engine::Node3D* personaje, engine::Skeleton3D* esq,
                                             const engine::Vector3& p);
    static engine::Vector3 esqueleto_a_modelo(engine::Node3D* personaje, engine::Skeleton3D* esq,
                                              const engine::Vector3& p);
    // E(x, y, z) = R(+y, y) · R(+x, x) · R(+z, z).
    static engine::Basis euler(double x, double y, double z);
    // Shortest rotation taking direction a onto direction b.
    static engine::Basis arco(const engine::Vector3& a, const engine::Vector3& b);
    // Quintic smoothstep of x between a and b.
    static double suave(double x, double a, double b);
};
