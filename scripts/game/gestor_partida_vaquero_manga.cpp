/*
 * Puts the human cowboy in the place of the scene's `Vaquero` on entering the tree, before the
 * base looks its nodes up by name in `ready`.
 */
#include "scripts/game/gestor_partida_vaquero_manga.h"

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "scripts/ui/estado_partida.h"

bool gestor_partida_vaquero_manga::sustituir_vaquero(engine::Node* raiz) {
    engine::Node* viejo = raiz ? raiz->get_node_or_null("Vaquero") : nullptr;
    if (!viejo) {
        engine::log_error("La prueba del vaquero necesita su nodo Vaquero");
        return false;
    }
    // Created before the old node is touched, so a failed instantiation leaves the scene whole.
    std::unique_ptr<engine::Node> nuevo = engine::SceneRegistry::instantiate(RUTA_PERSONAJE);
    if (!nuevo) return false;
    engine::Transform3D transformacion;
    if (auto* v3 = dynamic_cast<engine::Node3D*>(viejo)) transformacion = v3->get_transform();
    raiz->remove_child(viejo).reset();
    nuevo->set_name("Vaquero");
    if (auto* n3 = dynamic_cast<engine::Node3D*>(nuevo.get())) n3->set_transform(transformacion);
    engine::Node* puesto = raiz->add_child(std::move(nuevo));
    raiz->move_child(puesto, 0);
    return true;
}

void gestor_partida_vaquero_manga::enter_tree() {
    // Skipped when the manga mode is already on, so its state is not configured again.
    if (!EstadoPartida::modo_vaquero_manga) EstadoPartida::configurar_prueba_vaquero_manga();
    sustituir_vaquero(this);
}
