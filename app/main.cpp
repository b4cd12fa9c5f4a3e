// The game's entry point: the command line, the package check, the root
// window, the whole-run nodes under the root, the first screen, and the
// application loop until the window closes (or SIGINT / SIGTERM asks to).
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "engine/io/user_data.h"
#include "engine/os/application.h"
#include "engine/os/close_signals.h"
#include "engine/os/os.h"
#include "engine/os/platform_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/render/display.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scenes/tests/escenas_desarrollo.h"
#include "scripts/audio/musica_juego.h"
#include "scripts/performance/arranque_movil.h"
#include "scripts/performance/horneado_fusiones.h"
#include "scripts/ui/estado_partida.h"

namespace {

constexpr const char* TITULO = "Varnholt";

// Every switch the game takes; anything after "--" is left to the game's scenes.
struct Opcion {
    const char* larga;
    const char* corta;  // or null
    const char* descripcion;
    bool ayuda = false;
    const char* valor = nullptr;  // the name of the value that follows, or null
    const char* escena = nullptr;  // a developer scene it opens in place of the menu, or null
};
constexpr Opcion OPCIONES[] = {
    {"--headless", nullptr, "sin ventana ni sonido (pruebas, servidores)"},
    {"--partida-nueva", nullptr,
     "empieza sin menú una partida nueva de vaquero, ganster o pirata (su partida guardada se sustituye)", false,
     "PERSONAJE"},
    {"--hornear-fusiones", nullptr,
     "(desarrollo) guarda las mallas fusionadas del perfil móvil en el paquete (assets/movil/fusiones) y sale"},
    {"--visor-desierto", nullptr, "abre el visor de desarrollo: el vaquero contra robots en el desierto", false, nullptr,
     escenas::RUTA_VISOR_DESIERTO},
    {"--static-capture", nullptr, "abre el visor del desierto, guarda previews/desierto_vaquero.png y sale", false,
     nullptr, escenas::RUTA_VISOR_DESIERTO},
    {"--static-combat-capture", nullptr,
     "abre el visor del desierto, guarda previews/combate_robots.png en el primer disparo y sale", false, nullptr,
     escenas::RUTA_VISOR_DESIERTO},
    {"--duelo-titan", nullptr, "abre el duelo de desarrollo: el vaquero contra el titán de asedio", false, nullptr,
     escenas::RUTA_COMBATE_TITAN},
    {"--visor-titan", nullptr, "abre el visor de desarrollo del modelo del titán de asedio", false, nullptr,
     escenas::RUTA_VISOR_TITAN},
    {"--help", "-h", "muestra esta ayuda y sale", true},
};

void mostrar_ayuda() {
    std::printf("Uso: juego [opción...] [-- argumentos de las escenas]\n"
                "%s: defiende la arena contra oleadas de robots.\n\nOpciones:\n", TITULO);
    for (const Opcion& o : OPCIONES) {
        std::string nombres = o.corta ? std::string(o.corta) + ", " + o.larga : std::string(o.larga);
        if (o.valor) nombres += std::string(" ") + o.valor;
        std::printf("  %-26s %s\n", nombres.c_str(), o.descripcion);
    }
    std::printf("\nSIGINT (Ctrl+C) o SIGTERM cierran el juego como su ventana: guardan la partida y salen.\n");
}

enum class Orden { Jugar, Ayuda, Error };

struct Ordenes {
    Orden orden = Orden::Jugar;
    std::string partida_nueva;  // a character, or empty for the menu
    std::string escena;         // a developer scene, or empty for the menu
    bool hornear_fusiones = false;
};

Ordenes leer_linea_ordenes(int argc, char** argv) {
    Ordenes leidas;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        const Opcion* opcion = nullptr;
        for (const Opcion& o : OPCIONES)
            if (a == o.larga || (o.corta && a == o.corta)) opcion = &o;
        if (!opcion) {
            std::fprintf(stderr, "juego: opción desconocida «%s»; «juego --help» muestra las opciones.\n", argv[i]);
            return {Orden::Error, {}, {}};
        }
        if (opcion->ayuda) return {Orden::Ayuda, {}, {}};
        if (a == "--hornear-fusiones") leidas.hornear_fusiones = true;
        if (opcion->valor) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "juego: «%s» espera %s; «juego --help» muestra las opciones.\n", argv[i], opcion->valor);
                return {Orden::Error, {}, {}};
            }
            leidas.partida_nueva = argv[++i];
        }
        // The first scene switch wins (the desert viewer reads its capture switch itself).
        if (opcion->escena && leidas.escena.empty()) leidas.escena = opcion->escena;
    }
    if (!leidas.escena.empty() && !leidas.partida_nueva.empty()) {
        std::fprintf(stderr, "juego: una escena de desarrollo no se combina con --partida-nueva; «juego --help» muestra las opciones.\n");
        return {Orden::Error, {}, {}};
    }
    return leidas;
}

// One line naming every folder tried when none holds the game's data.
bool comprobar_paquete() {
    if (engine::Package::found()) return true;
    std::string carpetas;
    for (const std::string& c : engine::Package::searched()) carpetas += (carpetas.empty() ? "" : ", ") + c;
    engine::log_error("No se encuentran los datos del juego (assets/data) en ninguna de estas carpetas: " +
                      (carpetas.empty() ? std::string("(ninguna)") : carpetas));
    return false;
}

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

// Exit code of a second copy of the game started on the same user folder.
constexpr int SALIDA_YA_EN_MARCHA = 3;

// Two copies of the game writing one folder would overwrite each other's
// saves: the first keeps the folder locked, a second one says so and stops.
// A folder that cannot be locked at all (read-only, no home) is no other
// copy: the game plays on and its saves report their own failures.
bool tomar_carpeta_datos() {
    const engine::IoResult bloqueo = engine::UserData::lock_instance();
    if (bloqueo) return true;
    if (bloqueo.code == EWOULDBLOCK) {
        std::fprintf(stderr, "juego: el juego ya está en marcha con la carpeta de datos %s; ciérralo antes de abrirlo otra vez.\n",
                     engine::UserData::root().c_str());
        return false;
    }
    engine::log_warning("No se pudo reservar la carpeta de datos: " + bloqueo.error);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const Ordenes ordenes = leer_linea_ordenes(argc, argv);
    switch (ordenes.orden) {
        case Orden::Ayuda: mostrar_ayuda(); return 0;
        case Orden::Error: return 2;
        case Orden::Jugar: break;
    }
    // Before anything slow, so a signal during start-up is a close too.
    engine::CloseSignals::install();
    // A file-size limit then fails a save with its reason instead of ending the game.
    engine::file_system::ignore_file_size_limit_signal();
    engine::OS::set_cmdline_args(argc, argv);
    if (!comprobar_paquete()) return 1;

    auto raiz = std::make_unique<engine::Window>();
    engine::Window& ventana = *raiz;
    ventana.set_title(TITULO);
    engine::SceneTree arbol(std::move(raiz));
    // Ray casts, the ground colliders and the ragdoll need one world for the run.
    engine::PhysicsWorld mundo;
    mundo.attach(arbol);
    registrar_escenas();
    // No window and no start-up node: the marker file and the saves stay as they are.
    if (ordenes.hornear_fusiones) return horneado_fusiones::hornear(arbol);
    const std::string& personaje = ordenes.partida_nueva;
    if (!personaje.empty() && (!EstadoPartida::PERSONAJES.has(personaje) ||
                               !engine::SceneRegistry::has(EstadoPartida::ruta_juego_personaje(personaje)))) {
        std::fprintf(stderr, "juego: no hay partida de «%s»; «juego --help» muestra las opciones.\n", personaje.c_str());
        return 2;
    }

    if (!tomar_carpeta_datos()) return SALIDA_YA_EN_MARCHA;

    std::unique_ptr<engine::PlatformBackend> plataforma = crear_plataforma(ventana);
    if (!engine::OS::is_headless_requested()) engine::AudioServer::get().open_device();

    // Without a window nothing paces the loop; hold it at the display rate.
    const bool pacer = !plataforma;
    engine::Application app(arbol, std::move(plataforma));
    if (pacer) app.set_target_fps(60.0);

    // Nodes that live for the whole run, before the first screen.
    arbol.get_root()->add_child<ArranqueMovil>(&app.close_requested);
    arbol.get_root()->add_child<MusicaJuego>();

    if (!ordenes.escena.empty()) {
        arbol.change_scene_to_file(ordenes.escena);
    } else if (personaje.empty()) {
        arbol.change_scene_to_file(EstadoPartida::RUTA_MENU);
    } else {
        EstadoPartida::configurar_personaje(personaje);
        EstadoPartida::nueva_partida();
    }
    return app.run();
}
