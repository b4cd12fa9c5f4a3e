// Navigation load in the desert: 50 enemy bodies of every clearance move for
// 3,000 fixed steps toward moving goals around the arena. Prints the mean and
// worst time of a step that planned a grid path, and the worst whole step.
// Two entry patterns: one body per step, the fastest the wave manager spawns,
// and all 50 on the first step, the stress case in which every body plans in
// the same step and keeps re-planning in step with the others.
// Run by hand: build-*/bench/enemigos/bench_enemigos
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/math/math_util.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/nivel_desierto.h"
#include "scripts/environment/terreno_interactivo.h"
#include "scripts/navigation/desplazamiento_enemigo.h"

using engine::Vector3;
using Reloj = std::chrono::steady_clock;

namespace {

constexpr int AGENTES = 50;
constexpr int PASOS = 3000;
constexpr double DELTA = 1.0 / 60.0;

struct Agente {
    desplazamiento_enemigo mov;
    Vector3 posicion;
    Vector3 meta;
    double velocidad = 1.5;
    double cambio = 0.0;
    bool orbita = false;
    int entrada = 0;
};

struct Cifras {
    long planes = 0;
    double suma_planes = 0.0, peor_plan = 0.0;
    double suma_pasos = 0.0, peor_paso = 0.0;
    int paso_peor = 0;
    double ms_rejillas = 0.0;
    std::size_t bloqueos = 0, zonas = 0;
};

double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

Cifras medir(int pasos_entre_entradas) {
    engine::SceneTree arbol;
    auto* escena = arbol.get_root()->add_child<engine::Node3D>("Partida");
    nivel_desierto::construir(escena);
    auto* terreno = escena->add_child<terreno_interactivo>();

    // The clearances of the five kinds, flying or walking as they do.
    struct Cuerpo {
        bool vuela;
        double radio, velocidad;
    };
    const Cuerpo cuerpos[] = {{true, 0.78, 1.47}, {true, 0.4, 3.0}, {false, 0.23, 2.2}, {false, 0.58, 1.6}, {false, 1.25, 1.2}};

    engine::RandomNumberGenerator rng(2026);
    std::vector<Agente> agentes(AGENTES);
    for (int i = 0; i < AGENTES; ++i) {
        Agente& a = agentes[i];
        const Cuerpo& c = cuerpos[i % 5];
        a.mov.setup(terreno, c.vuela, c.radio);
        a.velocidad = c.velocidad;
        const double ang = rng.randf() * engine::math::TAU;
        a.posicion = a.mov.spawn_position(Vector3(std::cos(ang) * 14.0, 0.0, std::sin(ang) * 14.0));
        a.orbita = i % 2 == 0;
        a.entrada = i * pasos_entre_entradas;
    }

    Cifras r;
    r.bloqueos = terreno->blockers.size();
    r.zonas = terreno->slow_zones.size();
    // Warm the grids of every clearance (built once per clearance in a match).
    const auto antes_rejillas = Reloj::now();
    for (const Cuerpo& c : cuerpos) terreno->grid_for(c.vuela, c.radio);
    r.ms_rejillas = ms(Reloj::now() - antes_rejillas);

    for (int paso = 0; paso < PASOS; ++paso) {
        const auto inicio_paso = Reloj::now();
        for (Agente& a : agentes) {
            if (paso < a.entrada) continue;
            if (a.orbita) {
                // Circling 3.5 m around the moving player, like the sentinel.
                const double t = paso * DELTA;
                const Vector3 jugador(std::cos(t * 0.05) * 2.0, 0.0, std::sin(t * 0.05) * 2.0);
                Vector3 fuera = a.posicion - jugador;
                fuera.y = 0.0;
                const double phi = std::atan2(fuera.z, fuera.x) + 0.3;
                a.meta = jugador + Vector3(std::cos(phi), 0.0, std::sin(phi)) * 3.5;
            } else {
                a.cambio -= DELTA;
                if (a.cambio <= 0.0) {
                    // Wanderers cross the arena to far points, often behind obstacles.
                    const double ang = rng.randf() * engine::math::TAU;
                    const double radio = rng.randf_range(3.0, 20.0);
                    a.meta = Vector3(std::cos(ang) * radio, 0.0, std::sin(ang) * radio);
                    a.cambio = rng.randf_range(3.0, 6.0);
                }
            }
            const double antes = a.mov.timer;
            const auto t0 = Reloj::now();
            a.posicion = a.mov.move(a.posicion, a.meta, a.velocidad * DELTA, DELTA);
            const double dt = ms(Reloj::now() - t0);
            // A step that planned leaves the re-plan timer full.
            if (a.mov.timer == desplazamiento_enemigo::REPLANIFICAR && antes != a.mov.timer) {
                ++r.planes;
                r.suma_planes += dt;
                r.peor_plan = std::max(r.peor_plan, dt);
            }
        }
        const double dt_paso = ms(Reloj::now() - inicio_paso);
        r.suma_pasos += dt_paso;
        if (dt_paso > r.peor_paso) {
            r.peor_paso = dt_paso;
            r.paso_peor = paso;
        }
    }
    return r;
}

void imprimir(const char* titulo, const Cifras& r) {
    std::printf("%s\n", titulo);
    std::printf("  %d agentes, %d pasos, %zu bloqueos, %zu zonas lentas; rejillas (5 holguras): %.2f ms\n", AGENTES,
                PASOS, r.bloqueos, r.zonas, r.ms_rejillas);
    std::printf("  planes: %ld, media %.4f ms, peor %.4f ms (paso de un agente que planifica)\n", r.planes,
                r.planes ? r.suma_planes / r.planes : 0.0, r.peor_plan);
    std::printf("  paso completo: media %.4f ms, peor %.4f ms (paso %d)\n", r.suma_pasos / PASOS, r.peor_paso,
                r.paso_peor);
}

}  // namespace

int main() {
    imprimir("navegacion desierto, entrada de uno por paso:", medir(1));
    imprimir("navegacion desierto, los 50 a la vez:", medir(0));
    return 0;
}
