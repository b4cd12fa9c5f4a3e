/*
 * Registers the benchmark screen with a factory that also tells it which scene comes afterwards.
 */
#include "scenes/performance/medicion_android.h"

#include <memory>

#include "engine/scene/scene_registry.h"
#include "scripts/performance/medicion_android.h"
#include "scripts/ui/estado_partida.h"

namespace escenas {

void registrar_escena_medicion() {
    engine::SceneRegistry::register_scene(medicion_android::ESCENA, [] {
        auto pantalla = std::make_unique<medicion_android>();
        // Set before the node is handed over, so the destination is known before the screen can
        // run.
        pantalla->escena_final = EstadoPartida::RUTA_MENU;
        return std::unique_ptr<engine::Node>(std::move(pantalla));
    });
}

}  // namespace escenas
