/*
 * Builds ray queries limited to the level layer and turns their answer into an optional point,
 * with or without the surface normal. The ground snap sits on top of the plain cast and rewrites
 * only the node's height.
 */
#include "scripts/enemies/rayo_mundo.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"

namespace rayo_mundo {

std::optional<Impacto> lanzar_con_normal(const engine::Node* contexto, const engine::Vector3& desde,
                                         const engine::Vector3& hasta) {
    if (!contexto || !desde.is_finite() || !hasta.is_finite()) return std::nullopt;
    engine::PhysicsWorld* mundo = engine::PhysicsWorld::of(contexto->get_tree());
    if (!mundo) return std::nullopt;
    engine::RayQuery consulta;
    consulta.from = desde;
    consulta.to = hasta;
    consulta.collision_mask = CAPA_NIVEL;
    auto golpe = mundo->cast_ray(consulta);
    if (!golpe) return std::nullopt;
    return Impacto{golpe->position, golpe->normal};
}

std::optional<engine::Vector3> lanzar(const engine::Node* contexto, const engine::Vector3& desde,
                                      const engine::Vector3& hasta) {
    if (auto golpe = lanzar_con_normal(contexto, desde, hasta)) return golpe->position;
    return std::nullopt;
}

void AlturaSuelo::ajustar(engine::Node3D* nodo) {
    if (!nodo) return;
    engine::Vector3 p = nodo->get_global_position();
    // The comparison with the last probe is exact and leaves height out, so a node moved only up
    // or down reuses altura_ until olvidar() is called. A miss is kept the same way, with altura_
    // empty and the node's height left alone.
    if (!valido_ || p.x != x_ || p.z != z_) {
        constexpr double ALTURA_RAYO = 4.0;
        auto golpe = lanzar(nodo, p + engine::Vector3(0, ALTURA_RAYO, 0), p - engine::Vector3(0, ALTURA_RAYO, 0));
        altura_ = golpe ? std::optional<double>(golpe->y) : std::nullopt;
        x_ = p.x;
        z_ = p.z;
        valido_ = true;
    }
    if (altura_ && p.y != *altura_) {
        p.y = *altura_;
        nodo->set_global_position(p);
    }
}

}  // namespace rayo_mundo
