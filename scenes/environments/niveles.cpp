/*
 * Hooks the level builders and their terrain variants into the engine's two registries. Each level
 * gets a scene entry, a factory that creates a fresh named root whenever the scene is
 * instantiated, and a script entry for its class. The two terrain classes get a script entry only,
 * so they cannot be opened as scenes from here.
 */
#include "scenes/environments/niveles.h"

#include <memory>

#include "engine/scene/scene_registry.h"
#include "engine/scene/script_registry.h"
#include "scripts/environment/cruce_ley_seca.h"
#include "scripts/environment/puerto/puerto_pirata.h"
#include "scripts/environment/puerto/puerto_pirata_propuesta.h"
#include "scripts/environment/terreno_puerto.h"
#include "scripts/environment/terreno_urbano.h"

namespace escenas {

namespace {

template <typename Nivel>
void registrar_nivel(const char* ruta, const char* nombre) {
    // The lambda keeps the bare pointer, not a copy of the text, so nombre must outlive the
    // registry entry; the string literals passed below do.
    engine::SceneRegistry::register_scene(ruta, [nombre] {
        auto raiz = std::make_unique<Nivel>();
        raiz->set_name(nombre);
        return std::unique_ptr<engine::Node>(std::move(raiz));
    });
}

}  // namespace

void registrar_escenas_niveles() {
    registrar_nivel<cruce_ley_seca>(cruce_ley_seca::RUTA_ESCENA, "CruceLeySeca");
    registrar_nivel<puerto_pirata>(puerto_pirata::RUTA_ESCENA, "PuertoPirata");
    registrar_nivel<puerto_pirata_propuesta>(puerto_pirata_propuesta::RUTA_ESCENA, "PuertoPirataPropuesta");
    engine::ScriptRegistry::register_class<cruce_ley_seca>(cruce_ley_seca::SCRIPT);
    engine::ScriptRegistry::register_class<puerto_pirata>(puerto_pirata::SCRIPT);
    engine::ScriptRegistry::register_class<puerto_pirata_propuesta>(puerto_pirata_propuesta::SCRIPT);
    engine::ScriptRegistry::register_class<terreno_urbano>(terreno_urbano::SCRIPT);
    engine::ScriptRegistry::register_class<terreno_puerto>(terreno_puerto::SCRIPT);
}

}  // namespace escenas
