/*
 * Registers a factory for each enemy and for two effects under the path constants their own
 * headers declare. Nothing is built here: a factory makes a new node when it is called and passes
 * ownership to its caller.
 */
#include "scenes/enemies/registro_escenas_enemigos.h"

#include <memory>

#include "engine/scene/scene_registry.h"
#include "scenes/enemies/centinela_plasma.h"
#include "scenes/enemies/dron_interceptor.h"
#include "scenes/enemies/robot_asalto.h"
#include "scenes/enemies/robot_blindado.h"
#include "scenes/enemies/titan_asedio.h"
#include "scripts/effects/llegada_teletransporte.h"
#include "scripts/effects/numero_dano.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/dron_interceptor.h"
#include "scripts/enemies/robot_asalto.h"
#include "scripts/enemies/robot_blindado.h"
#include "scripts/enemies/titan_asedio.h"

void registrar_escenas_enemigos() {
    // The scene headers only forward-declare the enemy classes. Converting their pointers to Node
    // pointers needs the full definitions, which is why the scripts headers are included above.
    engine::SceneRegistry::register_scene(escena_centinela_plasma::RUTA,
                                          [] { return std::unique_ptr<engine::Node>(escena_centinela_plasma::crear()); });
    engine::SceneRegistry::register_scene(escena_robot_asalto::RUTA,
                                          [] { return std::unique_ptr<engine::Node>(escena_robot_asalto::crear()); });
    engine::SceneRegistry::register_scene(escena_robot_blindado::RUTA,
                                          [] { return std::unique_ptr<engine::Node>(escena_robot_blindado::crear()); });
    engine::SceneRegistry::register_scene(escena_dron_interceptor::RUTA,
                                          [] { return std::unique_ptr<engine::Node>(escena_dron_interceptor::crear()); });
    engine::SceneRegistry::register_scene(escena_titan_asedio::RUTA,
                                          [] { return std::unique_ptr<engine::Node>(escena_titan_asedio::crear()); });
    // The damage number and the arrival effect have no scene builder; a plain constructed object
    // is the whole scene, so any children they need must come from the class itself.
    engine::SceneRegistry::register_scene(numero_dano::ESCENA,
                                          [] { return std::unique_ptr<engine::Node>(std::make_unique<numero_dano>()); });
    engine::SceneRegistry::register_scene(llegada_teletransporte::ESCENA, [] {
        return std::unique_ptr<engine::Node>(std::make_unique<llegada_teletransporte>());
    });
}
