// Simulation speed of a headless match: the cowboy's game scene with 12 plasma
// sentinels alive around an unkillable cowboy who does not fire, stepped as
// the application loop steps it (one physics step and one frame of 1/60 s).
// Prints how many times faster than real time it runs, for the whole scene
// for the whole scene and with parts of its interface taken out, to show
// where the time goes.
// Run by hand: build-*/bench/partida/bench_partida [seconds of play, default 60]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/io/user_data.h"
#include "engine/physics/physics_world.h"
#include "engine/resources/package.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

using Reloj = std::chrono::steady_clock;

namespace {

constexpr int ENEMIGOS = 12;
constexpr double DELTA = 1.0 / 60.0;
constexpr const char* TIPO = "centinela_plasma";

struct Medida {
    double segundos_juego = 0.0;
    double segundos_reloj = 0.0;
    double segundos_cpu = 0.0;  // below the wall time when the machine is busy
    int vivos_min = ENEMIGOS;
};

// What is taken out of the scene before measuring (a node path, or nothing).
struct Variante {
    const char* nombre;
    const char* quitar;
};

Medida medir(double segundos, const Variante& variante) {
    EstadoPartida::reiniciar();
    engine::SceneTree arbol;
    engine::PhysicsWorld mundo;
    mundo.attach(arbol);
    arbol.change_scene_to_file(EstadoPartida::RUTA_JUEGO);
    arbol.physics_step(DELTA);
    arbol.process_frame(DELTA);
    auto* partida = dynamic_cast<gestor_partida*>(arbol.get_current_scene());
    if (!partida || !partida->gestor_oleadas || !partida->jugador) {
        std::fprintf(stderr, "la escena de juego no se abrió\n");
        std::exit(1);
    }
    if (variante.quitar)
        if (engine::Node* nodo = partida->get_node_or_null(variante.quitar)) nodo->free_now();

    // The wave manager stopped and driven by hand, as the in-game benchmark does.
    GestorOleadas* oleadas = partida->gestor_oleadas.get();
    oleadas->detener();
    oleadas->rng.set_seed(12);
    for (int i = 0; i < ENEMIGOS; ++i) {
        oleadas->pendientes.assign(1, TIPO);
        oleadas->_aparecer();
    }
    apuntar_objetivo* vaquero = partida->jugador.get();
    vaquero->shooting_enabled = false;

    const int pasos = static_cast<int>(segundos / DELTA);
    Medida m;
    const auto inicio = Reloj::now();
    const std::clock_t cpu_inicio = std::clock();
    for (int i = 0; i < pasos; ++i) {
        vaquero->health = vaquero->max_health;
        arbol.physics_step(DELTA);
        arbol.process_frame(DELTA);
        // Cards opened by nothing, but a pause would stop the clock: keep it off.
        arbol.set_paused(false);
    }
    m.segundos_reloj = std::chrono::duration<double>(Reloj::now() - inicio).count();
    m.segundos_cpu = static_cast<double>(std::clock() - cpu_inicio) / CLOCKS_PER_SEC;
    m.segundos_juego = pasos * DELTA;
    int vivos = 0;
    for (auto& ref : oleadas->vivos)
        if (auto* e = dynamic_cast<enemigo_esfera*>(ref.get()); e && e->alive) ++vivos;
    m.vivos_min = vivos;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const double segundos = argc > 1 ? std::atof(argv[1]) : 60.0;
    engine::Package::reset();  // the build's own package
    const std::filesystem::path carpeta = std::filesystem::temp_directory_path() / "bench_partida_usuario";
    std::filesystem::create_directories(carpeta);
    engine::UserData::set_root(carpeta.string());
    registrar_escenas();

    const Variante variantes[] = {
        {"escena completa", nullptr},
        {"sin barras de vida", "Interfaz/IndicadoresEnemigos"},
        {"sin HUD", "Interfaz/HUD"},
        {"sin capa de interfaz", "Interfaz"},
    };
    for (const Variante& v : variantes) {
        const Medida m = medir(segundos, v);
        std::printf(
            "%-22s %6.1f s de juego en %7.3f s: %7.1f veces el tiempo real; %7.1f por tiempo de CPU (%d enemigos "
            "vivos al final)\n",
            v.nombre, m.segundos_juego, m.segundos_reloj,
            m.segundos_juego / m.segundos_reloj, m.segundos_juego / m.segundos_cpu, m.vivos_min);
    }
    std::filesystem::remove_all(carpeta);
    return 0;
}
