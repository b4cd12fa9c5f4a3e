/*
 * Builds the gangster's match by putting the shared desert content under a gestor_partida_ganster
 * root, and registers that builder as a scene factory.
 */
#include "scenes/game/partida_ganster.h"

#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_fase1.h"
#include "scripts/game/gestor_partida_ganster.h"
#include "scripts/ui/estado_partida.h"

namespace escenas {

std::unique_ptr<gestor_partida_ganster> construir_partida_ganster() {
    auto raiz = std::make_unique<gestor_partida_ganster>();
    raiz->set_name("PartidaGanster");
    // The call only borrows the root; ownership stays with raiz until it is returned.
    montar_partida_desierto(raiz.get());
    return raiz;
}

void registrar_partida_ganster() {
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_JUEGO_GANSTER,
                                          [] { return std::unique_ptr<engine::Node>(construir_partida_ganster()); });
}

}  // namespace escenas
