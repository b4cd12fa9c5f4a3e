// Simulation speed of a headless match: the cowboy's game scene with 12
// enemies alive around an unkillable cowboy who neither fires nor hurts what
// touches him, stepped as the application loop steps it (one physics step and
// one frame of 1/60 s). Prints how many times faster than real time it runs,
// for a mixed wave (three of every kind) and for 12 sentinels, for the whole
// scene and with parts of its interface taken out, and the minimum, median and
// maximum of the mixed wave's whole scene over the repeated runs.
// Run by hand: build-*/bench/partida/bench_partida [seconds of play, default 60] [runs, default 5] [solo]
// With BENCH_SIN_REPETICION set, the death replay's recorder is switched off
// (as its option does), to tell its share of the step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>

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
const std::vector<std::string> MEZCLA = {"dron_interceptor", "robot_asalto", "robot_blindado", "centinela_plasma"};
const std::vector<std::string> CENTINELAS = {"centinela_plasma"};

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
    const std::vector<std::string>* tipos;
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
        oleadas->pendientes.assign(1, (*variante.tipos)[static_cast<std::size_t>(i) % variante.tipos->size()]);
        oleadas->_aparecer();
    }
    apuntar_objetivo* vaquero = partida->jugador.get();
    vaquero->shooting_enabled = false;
    // Thorns would kill the drones and assault robots that reach him.
    vaquero->contact_damage = 0.0;
    if (std::getenv("BENCH_SIN_REPETICION")) EstadoPartida::repeticion_muerte = false;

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
    const int vueltas = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    engine::Package::reset();  // the build's own package
    const std::filesystem::path carpeta = std::filesystem::temp_directory_path() / "bench_partida_usuario";
    std::filesystem::create_directories(carpeta);
    engine::UserData::set_root(carpeta.string());
    registrar_escenas();

    const Variante variantes[] = {
        {"mixta: escena completa", nullptr, &MEZCLA},
        {"mixta: sin barras de vida", "Interfaz/IndicadoresEnemigos", &MEZCLA},
        {"mixta: sin HUD", "Interfaz/HUD", &MEZCLA},
        {"mixta: sin interfaz", "Interfaz", &MEZCLA},
        {"12 centinelas", nullptr, &CENTINELAS},
    };
    std::vector<double> veces, veces_cpu;
    for (int k = 0; k < vueltas; ++k) {
        const Medida m = medir(segundos, variantes[0]);
        veces.push_back(m.segundos_juego / m.segundos_reloj);
        veces_cpu.push_back(m.segundos_juego / m.segundos_cpu);
        std::printf("vuelta %d, oleada mixta: %7.1f veces el tiempo real, %7.1f por tiempo de CPU (%d vivos al final)\n",
                    k + 1, veces.back(), veces_cpu.back(), m.vivos_min);
    }
    std::sort(veces.begin(), veces.end());
    std::sort(veces_cpu.begin(), veces_cpu.end());
    std::printf("oleada mixta, %d vueltas: mínimo %.1f, mediana %.1f, máximo %.1f veces el tiempo real "
                "(por tiempo de CPU: %.1f, %.1f, %.1f)\n",
                vueltas, veces.front(), veces[veces.size() / 2], veces.back(), veces_cpu.front(),
                veces_cpu[veces_cpu.size() / 2], veces_cpu.back());
    // A third argument "solo" skips the table of variants (for profilers).
    if (argc > 3 && std::string(argv[3]) == "solo") {
        std::filesystem::remove_all(carpeta);
        return 0;
    }
    for (const Variante& v : variantes) {
        const Medida m = medir(segundos, v);
        std::printf(
            "%-28s %6.1f s de juego en %7.3f s: %7.1f veces el tiempo real; %7.1f por tiempo de CPU (%d enemigos "
            "vivos al final)\n",
            v.nombre, m.segundos_juego, m.segundos_reloj,
            m.segundos_juego / m.segundos_reloj, m.segundos_juego / m.segundos_cpu, m.vivos_min);
    }
    std::filesystem::remove_all(carpeta);
    return 0;
}
