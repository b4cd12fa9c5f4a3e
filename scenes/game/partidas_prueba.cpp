/*
 * Registers the developer matches through one template: each gets the same desert content and
 * differs only in the manager class at the root and in its name. The manager classes are then
 * registered as scripts as well, including one that has no scene entry here.
 */
#include "scenes/game/partidas_prueba.h"

#include <memory>

#include "engine/scene/scene_registry.h"
#include "engine/scene/script_registry.h"
#include "scenes/game/partida_fase1.h"
#include "scripts/game/gestor_partida_cowboy_humano.h"
#include "scripts/game/gestor_partida_prueba.h"
#include "scripts/game/gestor_partida_vaquero_manga.h"
#include "scripts/game/gestor_prueba_dos_pistolas.h"
#include "scripts/ui/estado_partida.h"

namespace escenas {

namespace {

template <class Gestor>
void registrar(const char* ruta, const char* nombre) {
    // Nothing is built at registration; each run of the factory makes a new manager with its own
    // arena. The name is captured as a pointer, so callers must pass text that lives as long as
    // the registry, such as a literal.
    engine::SceneRegistry::register_scene(ruta, [nombre] {
        auto raiz = std::make_unique<Gestor>();
        raiz->set_name(nombre);
        montar_partida_desierto(raiz.get());
        return std::unique_ptr<engine::Node>(std::move(raiz));
    });
}

}  // namespace

void registrar_partidas_prueba() {
    registrar<gestor_partida_prueba>(EstadoPartida::RUTA_JUEGO_PRUEBA, "PartidaPrueba");
    registrar<gestor_prueba_dos_pistolas>(EstadoPartida::RUTA_DOS_PISTOLAS, "PruebaDosPistolas");
    registrar<gestor_partida_vaquero_manga>(EstadoPartida::RUTA_VAQUERO_MANGA, "PruebaVaqueroManga");
    engine::ScriptRegistry::register_class<gestor_partida_prueba>(gestor_partida_prueba::SCRIPT);
    engine::ScriptRegistry::register_class<gestor_prueba_dos_pistolas>(gestor_prueba_dos_pistolas::SCRIPT);
    engine::ScriptRegistry::register_class<gestor_partida_vaquero_manga>(gestor_partida_vaquero_manga::SCRIPT);
    engine::ScriptRegistry::register_class<gestor_partida_cowboy_humano>(gestor_partida_cowboy_humano::SCRIPT);
}

}  // namespace escenas
