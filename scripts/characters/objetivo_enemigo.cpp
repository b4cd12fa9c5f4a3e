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

}  // namespace objetivos
