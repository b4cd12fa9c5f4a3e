/*
 * Ties each scene path to the function that builds it, so scenes can be made by path.
 */
#include "scenes/characters/registro_escenas_vaquero.h"

#include "engine/scene/scene_registry.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scenes/projectiles/bala_pistola_visual.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/characters/cowboy_humano_base.h"

void registrar_escenas_vaquero() {
    // This builder returns the derived type, so a lambda converts the pointer to Node; the other
    // two are passed as they are.
    engine::SceneRegistry::register_scene(escenas::RUTA_VAQUERO_HUMANO_BASE,
                                          [] { return std::unique_ptr<engine::Node>(escenas::construir_vaquero_humano_base()); });
    engine::SceneRegistry::register_scene(escenas::RUTA_BALA_PISTOLA_VISUAL, escenas::construir_bala_pistola_visual);
    engine::SceneRegistry::register_scene(escenas::RUTA_PRUEBA_VAQUERO, escenas::construir_prueba_vaquero);
}
