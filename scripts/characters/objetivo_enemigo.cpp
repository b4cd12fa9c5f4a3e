/*
 * Answers what a shooter asks about a target by casting its node to the enemy interface, with
 * fixed fallbacks for null and for other nodes; Casts stores the results so repeated questions
 * skip the casting.
 */
#include "scripts/characters/objetivo_enemigo.h"

#include "engine/scene/node3d.h"

namespace objetivos {

ObjetivoEnemigo* como_enemigo(engine::Node* nodo) {
    if (!nodo) return nullptr;
    return dynamic_cast<ObjetivoEnemigo*>(nodo);
}

bool vivo(engine::Node* nodo) {
    const ObjetivoEnemigo* e = como_enemigo(nodo);
    return e && e->alive;
}

engine::Vector3 punto_mira(engine::Node* nodo) {
    if (const ObjetivoEnemigo* e = como_enemigo(nodo))
        if (auto p = e->get_aim_position()) return *p;
    if (auto* n3 = dynamic_cast<engine::Node3D*>(nodo)) return n3->get_global_position();
    return engine::Vector3();
}

double radio(engine::Node* nodo) {
    const ObjetivoEnemigo* e = como_enemigo(nodo);
    return e ? e->radius : 0.0;
}

// A repeated node keeps its stored casts, while null falls through and empties them. Call it
// before the getters, which read just the stored pointers.
const Casts& Casts::de(engine::Node* nodo) {
    if (nodo && nodo_.get() == nodo) return *this;
    nodo_ = nodo;
    enemigo_ = como_enemigo(nodo);
    nodo3d_ = dynamic_cast<engine::Node3D*>(nodo);
    return *this;
}

engine::Vector3 Casts::punto_mira() const {
    if (enemigo_)
        if (auto p = enemigo_->get_aim_position()) return *p;
    return nodo3d_ ? nodo3d_->get_global_position() : engine::Vector3();
}

}  // namespace objetivos
