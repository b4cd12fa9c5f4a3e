// Cost of the environment per frame: the controller `HoraDesierto` and the
// cloud dome of the game scene, stepped alone (null renderer) at 60 frames a
// second, in three weathers: clear and still, a rain glide restarted every
// 5 s (the sky and light are re-applied each frame of the glide), and random
// rain and storm episodes with random wind. Each frame includes its share of
// the full refresh every 0.25 s; that refresh is also timed on its own.
// Run by hand: build-*/bench/partida/bench_ambiente [seconds of play, default 600]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/resources/package.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/ambientacion_escena.h"
#include "scripts/environment/hora_desierto.h"

using Reloj = std::chrono::steady_clock;
using A = AmbienteJuego;

namespace {

constexpr double DELTA = 1.0 / 60.0;

struct Cifras {
    double media_us = 0.0;
    double p99_us = 0.0;
    double max_us = 0.0;
};

Cifras resumir(std::vector<double> us) {
    Cifras c;
    if (us.empty()) return c;
    double suma = 0.0;
    for (double v : us) suma += v;
    c.media_us = suma / static_cast<double>(us.size());
    std::sort(us.begin(), us.end());
    c.p99_us = us[static_cast<std::size_t>(0.99 * static_cast<double>(us.size() - 1))];
    c.max_us = us.back();
    return c;
}

void medir(const char* nombre, double segundos, void (*preparar)(), void (*cada_5s)()) {
    A::reiniciar();
    A::reiniciar_meteorologia(7);
    preparar();
    engine::SceneTree arbol;
    engine::SceneTree::set_running(&arbol);
    auto* raiz = arbol.get_root()->add_child<engine::Node3D>("Partida");
    ambientacion_escena::construir(raiz);
    arbol.process_frame(DELTA);  // the deferred preparation
    auto* hora = raiz->get_node<hora_desierto>("CieloOeste/HoraDesierto");
    if (!hora || !hora->preparado()) {
        std::fprintf(stderr, "el controlador no se preparó\n");
        std::exit(1);
    }
    const int pasos = static_cast<int>(segundos / DELTA);
    std::vector<double> cuadros;
    cuadros.reserve(static_cast<std::size_t>(pasos));
    for (int i = 0; i < pasos; ++i) {
        if (cada_5s && i % 300 == 0) cada_5s();
        const auto t0 = Reloj::now();
        arbol.process_frame(DELTA);
        cuadros.push_back(std::chrono::duration<double, std::micro>(Reloj::now() - t0).count());
    }
    std::vector<double> refrescos;
    for (int i = 0; i < 2000; ++i) {
        const auto t0 = Reloj::now();
        hora->actualizar();
        refrescos.push_back(std::chrono::duration<double, std::micro>(Reloj::now() - t0).count());
    }
    const Cifras f = resumir(cuadros);
    const Cifras r = resumir(refrescos);
    std::printf("%-34s frame: mean %6.2f us  p99 %6.2f us  max %7.2f us | full refresh: mean %6.2f us  max %7.2f us\n",
                nombre, f.media_us, f.p99_us, f.max_us, r.media_us, r.max_us);
    engine::SceneTree::set_running(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const double segundos = argc > 1 ? std::atof(argv[1]) : 600.0;
    engine::Package::reset();  // the build's own package
    std::printf("environment cost per frame over %.0f s of play (60 frames/s)\n", segundos);
    medir("clear, still", segundos, [] {}, nullptr);
    medir("rain glide restarted every 5 s", segundos,
          [] {
              A::lluvia_activa = true;
              A::viento_activo = true;
          },
          [] {
              A::porcentaje_lluvia = A::porcentaje_lluvia > 50.0 ? 0.0 : 100.0;
              A::actualizar();
          });
    medir("random rain and storm, random wind", segundos, [] {
        A::lluvia_activa = A::lluvia_aleatoria = true;
        A::tormenta_activa = A::tormenta_aleatoria = true;
        A::viento_activo = A::viento_aleatorio = true;
        A::nubes_aleatorias = true;
        A::direccion_viento_aleatoria = true;
    }, nullptr);
    A::reiniciar();
    return 0;
}
