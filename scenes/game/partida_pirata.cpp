/*
 * Registers two separate scenes, the pirate on his own and the match played with him. The match is
 * the shared desert content mounted under a gestor_partida_pirata root, so changes to that content
 * reach this match too.
 */
#include "scenes/game/partida_pirata.h"

#include "engine/scene/scene_registry.h"
#include "scenes/characters/pirata.h"
#include "scenes/game/partida_fase1.h"
#include "scripts/characters/pirata/pirata.h"
#include "scripts/game/gestor_partida_pirata.h"
#include "scripts/ui/estado_partida.h"

namespace escenas {

std::unique_ptr<gestor_partida_pirata> construir_partida_pirata() {
    auto raiz = std::make_unique<gestor_partida_pirata>();
    raiz->set_name("PartidaPirata");
    // Takes a raw pointer because the root already exists with its own manager type.
    montar_partida_desierto(raiz.get());
    return raiz;
}

void registrar_escenas_pirata() {
    engine::SceneRegistry::register_scene(RUTA_PIRATA,
                                          [] { return std::unique_ptr<engine::Node>(construir_pirata()); });
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_JUEGO_PIRATA,
                                          [] { return std::unique_ptr<engine::Node>(construir_partida_pirata()); });
}

}  // namespace escenas
