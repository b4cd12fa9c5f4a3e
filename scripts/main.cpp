// The game's entry point: the root window, the whole-run nodes under the
// root, the first screen, and the application loop until the window closes.
#include <memory>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/os/application.h"
#include "engine/os/os.h"
#include "engine/os/platform_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/render/display.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/audio/musica_juego.h"
#include "scripts/performance/arranque_movil.h"
#include "scripts/ui/estado_partida.h"

namespace {

constexpr const char* TITULO = "Varnholt";

// The window for the root, or null (and the reason logged) when none opens:
// the game then runs without a window.
std::unique_ptr<engine::PlatformBackend> crear_plataforma(engine::Window& ventana) {
    if (engine::OS::is_headless_requested()) {
        engine::log_info("Sin plataforma de ventana: se pidió --headless.");
        return nullptr;
    }
    std::string motivo;
    std::unique_ptr<engine::PlatformBackend> plataforma = engine::open_display(ventana, {}, &motivo);
    if (!plataforma) engine::log_info("Sin plataforma de ventana: " + motivo);
    return plataforma;
}

}  // namespace

int main(int argc, char** argv) {
    engine::OS::set_cmdline_args(argc, argv);

    auto raiz = std::make_unique<engine::Window>();
    engine::Window& ventana = *raiz;
    ventana.set_title(TITULO);
    engine::SceneTree arbol(std::move(raiz));
    // Ray casts, the ground colliders and the ragdoll need one world for the run.
    engine::PhysicsWorld mundo;
    mundo.attach(arbol);
    registrar_escenas();

    std::unique_ptr<engine::PlatformBackend> plataforma = crear_plataforma(ventana);
    if (!engine::OS::is_headless_requested()) engine::AudioServer::get().open_device();

    // Without a window nothing paces the loop; hold it at the display rate.
    const bool pacer = !plataforma;
    engine::Application app(arbol, std::move(plataforma));
    if (pacer) app.set_target_fps(60.0);

    // Nodes that live for the whole run, before the first screen.
    arbol.get_root()->add_child<ArranqueMovil>(&app.close_requested);
    arbol.get_root()->add_child<MusicaJuego>();

    // Until the main menu exists the player lands straight in a match.
    const bool con_menu = engine::SceneRegistry::has(EstadoPartida::RUTA_MENU);
    arbol.change_scene_to_file(con_menu ? EstadoPartida::RUTA_MENU : EstadoPartida::RUTA_JUEGO);
    return app.run();
}
