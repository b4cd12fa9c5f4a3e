#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/object.h"
#include "engine/math/vector3.h"

namespace engine {
class Node;
class Node3D;
}

// What the player character, its weapons and bullets use of an enemy. Enemy
// nodes (and the practice targets) implement it beside their Node3D base; the
// player finds it with dynamic_cast on the members of "enemigos_prueba".
class ObjetivoEnemigo {
public:
    virtual ~ObjetivoEnemigo() = default;

    bool alive = true;
    double radius = 0.45;

    // Shows the target marker while selected and alive.
    virtual void set_selected(bool selected) {}
    // Point the player aims at; empty when the kind does not offer one.
    virtual std::optional<engine::Vector3> get_aim_position() const { return std::nullopt; }
    // Point a close blow comes from; empty when the kind does not strike.
    virtual std::optional<engine::Vector3> get_attack_contact_position() const { return std::nullopt; }
    virtual void take_damage(double damage) = 0;
    // Knockback; false when the kind does not offer it.
    virtual bool ofrece_retroceso() const { return false; }
    virtual void aplicar_retroceso(int64_t shot_id, const engine::Vector3& direccion, double cantidad) {}
};

namespace objetivos {

// The enemy interface of a node, or null.
ObjetivoEnemigo* como_enemigo(engine::Node* nodo);
// A valid node whose `alive` is true (nodes that are not enemies count as dead).
bool vivo(engine::Node* nodo);
// get_aim_position() when offered, else the node's world position (zero for a non-3D node).
engine::Vector3 punto_mira(engine::Node* nodo);
// Enemy radius, 0 when the node has none.
double radio(engine::Node* nodo);

// The casts of one node, for code that asks about its target several times a
// step: made again only for another node, or once that one is freed. Reads
// exactly as the functions above.
class Casts {
public:
    const Casts& de(engine::Node* nodo);
    ObjetivoEnemigo* enemigo() const { return enemigo_; }
    engine::Node3D* nodo3d() const { return nodo3d_; }
    bool vivo() const { return enemigo_ && enemigo_->alive; }
    engine::Vector3 punto_mira() const;
    double radio() const { return enemigo_ ? enemigo_->radius : 0.0; }

private:
    engine::ObjectRef<engine::Node> nodo_;
    ObjetivoEnemigo* enemigo_ = nullptr;
    engine::Node3D* nodo3d_ = nullptr;
};

}  // namespace objetivos
