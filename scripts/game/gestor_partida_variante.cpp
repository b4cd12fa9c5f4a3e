/*
 * Rebuilds the scene around another character, and around another level when one is registered, as
 * it enters the tree. Subclasses supply the paths; the new nodes take the old names, so lookups by
 * name still find them.
 */
#include "scripts/game/gestor_partida_variante.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/script_registry.h"

namespace {

// Detaches and frees a child at once; its index, or -1 when absent.
int quitar(engine::Node* padre, const char* ruta) {
    engine::Node* n = padre->get_node_or_null(ruta);
    if (!n || !n->get_parent()) return -1;
    // Read before detaching, while the node still has a position.
    const int indice = n->get_index();
    n->get_parent()->remove_child(n);
    return indice;
}

}  // namespace

void gestor_partida_variante::enter_tree() {
    gestor_partida::enter_tree();
    reconstruir_escena();
}

void gestor_partida_variante::reconstruir_escena() {
    // Comes first, so that a missing character leaves the original scene intact.
    auto personaje = engine::SceneRegistry::instantiate(ruta_personaje());
    if (!personaje) {
        engine::log_error(std::string("Falta la escena del personaje: ") + ruta_personaje());
        return;
    }
    // Level and terrain script are both required; with just one, the desert stays.
    const bool con_nivel = engine::SceneRegistry::has(ruta_nivel()) && engine::ScriptRegistry::has(script_terreno());
    int indice_personaje = quitar(this, "Vaquero");
    if (con_nivel) {
        for (const char* ruta : {"Desierto", "Arbustos", "TerrenoInteractivo", "CieloOeste/ArenaDesierto"})
            (void)quitar(this, ruta);
        if (auto nivel = engine::SceneRegistry::instantiate(ruta_nivel())) {
            nivel->set_name("Desierto");
            move_child(add_child(std::move(nivel)), 0);
        }
        add_child<engine::Node3D>("Arbustos");
        std::unique_ptr<engine::Object> objeto = engine::ScriptRegistry::create(script_terreno());
        if (auto* terreno = dynamic_cast<engine::Node*>(objeto.get())) {
            (void)objeto.release();
            // Ownership moves to a `Node` pointer only after the cast succeeds; otherwise `objeto`
            // still frees the object.
            std::unique_ptr<engine::Node> nodo(terreno);
            nodo->set_name("TerrenoInteractivo");
            move_child(add_child(std::move(nodo)), 1);
        }
        // Follows the level at 0 and the terrain at 1.
        indice_personaje = 2;
    }
    personaje->set_name("Vaquero");
    engine::Node* nuevo = add_child(std::move(personaje));
    // With -1, meaning no old cowboy and no new level, the character stays where `add_child` put
    // it.
    if (nuevo && indice_personaje >= 0) move_child(nuevo, indice_personaje);
}
