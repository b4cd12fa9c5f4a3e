/*
 * Builds the gangster as a detached node owned by the caller, and registers that builder together
 * with the scenes of his game.
 */
#include "scenes/characters/ganster.h"

#include "engine/scene/scene_registry.h"
#include "scenes/game/partida_ganster.h"
#include "scripts/characters/ganster_humano.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/characters/modelo_ganster.h"

namespace escenas {

std::unique_ptr<ganster_humano> construir_ganster() {
    auto ganster = std::make_unique<ganster_humano>();
    ganster->set_name("Vaquero");
    // The figure must exist first: marcar_traje works on what construir returns.
    modelo_ganster::marcar_traje(generador_figura::construir(ganster.get(), modelo_ganster::definicion()));
    modelo_ganster::construir_thompson(ganster.get(), "Pistola");
    return ganster;
}

}  // namespace escenas

void registrar_escenas_ganster() {
    // The lambda turns the derived pointer into the Node pointer, which needs the full class from
    // ganster_humano.h.
    engine::SceneRegistry::register_scene(escenas::RUTA_GANSTER,
                                          [] { return std::unique_ptr<engine::Node>(escenas::construir_ganster()); });
    escenas::registrar_partida_ganster();
}
