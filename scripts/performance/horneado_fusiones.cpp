/*
 * Opens the playable game scenes one after another, spawns their catalogued enemies and lets the
 * mesh merging write its results to disk. hornear swaps the user data root for a scratch folder
 * and puts it back afterwards; hornear_en does the work in between, with the static switches of
 * PerfilMovil and FusionMallas on. The FusionMallas counters feed the closing line and the exit
 * code.
 */
#include "scripts/performance/horneado_fusiones.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/performance/fusion_mallas.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/estado_partida.h"

namespace horneado_fusiones {

static int hornear_en(engine::SceneTree& arbol);

int hornear(engine::SceneTree& arbol) {
    // The matches opened here save at their start: into a scratch folder,
    // never the player's.
    std::string plantilla = (std::filesystem::temp_directory_path() / "juego-horneado.XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on plantilla is the path of the real folder.
    if (!::mkdtemp(plantilla.data())) {
        engine::log_error("No se pudo crear la carpeta temporal del horneado");
        return 1;
    }
    // Read before set_root changes the answer: without an earlier override the end calls reset
    // instead of pinning the old path.
    const bool habia_raiz = engine::UserData::has_root_override();
    const std::string raiz_usuario = engine::UserData::root();
    engine::UserData::set_root(plantilla);
    const int codigo = hornear_en(arbol);
    std::error_code ignorado;
    // With an error_code this does not throw, so a folder that cannot be deleted still lets the
    // root be restored.
    std::filesystem::remove_all(plantilla, ignorado);
    if (habia_raiz)
        engine::UserData::set_root(raiz_usuario);
    else
        engine::UserData::reset();
    return codigo;
}

static int hornear_en(engine::SceneTree& arbol) {
    PerfilMovil::activo = true;
    FusionMallas::hornear = true;
    // The counter is static, so only the difference counts: 3 before and 5 after means 2 failures
    // and exit code 1.
    const int64_t fallos_antes = FusionMallas::fallos_guardado;

    // A set, so characters that share a scene bake it once.
    std::set<std::string> escenas;
    for (const auto& [id, _] : EstadoPartida::PERSONAJES) {
        const std::string ruta = EstadoPartida::ruta_juego_personaje(id);
        if (engine::SceneRegistry::has(ruta)) escenas.insert(ruta);
    }
    for (const std::string& ruta : escenas) {
        std::unique_ptr<engine::Node> escena = engine::SceneRegistry::instantiate(ruta);
        auto* partida = dynamic_cast<gestor_partida*>(escena.get());
        // escena still owns the node here, so skipping destroys it.
        if (!partida) continue;
        // Its ready step merges the level and the character.
        arbol.get_root()->add_child(std::move(escena));
        arbol.set_current_scene(partida);
        GestorOleadas* oleadas = partida->gestor_oleadas.get();
        if (oleadas) oleadas->detener();
        if (oleadas && oleadas->catalogo)
            for (const auto& entrada : oleadas->catalogo->enemigos) {
                if (!entrada || entrada->escena.empty() || !engine::SceneRegistry::has(entrada->escena)) continue;
                oleadas->pendientes = {entrada->id};
                oleadas->_aparecer();
            }
        partida->free_now();
    }
    FusionMallas::hornear = false;

    const int64_t fallos = FusionMallas::fallos_guardado - fallos_antes;
    std::printf("Fusiones horneadas: %lld en %s (%lld sin guardar)\n",
                static_cast<long long>(FusionMallas::construidas), engine::Package::path(FusionMallas::DIRECTORIO).c_str(),
                static_cast<long long>(fallos));
    return fallos == 0 ? 0 : 1;
}

}  // namespace horneado_fusiones
