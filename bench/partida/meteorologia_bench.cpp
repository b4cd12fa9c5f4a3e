// Render cost of the weather effects: the cowboy's desert (ground, cacti,
// rocks, shrubs), its sun, sky, fog and cloud dome and the six weather effect
// nodes, seen from the isometric height at 1280x720, in clear weather, full
// rain, a full storm and a full sand storm. Prints per frame the CPU time of
// the scene walk and of submission, the draw calls and primitives, and the
// CPU time of the tree's frame (the effects' own updates included).
//
//   bench_meteorologia [frames per weather, default 300]
//
// Without an X display it uses SDL's offscreen driver (EGL).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/os/platform_backend.h"
#include "engine/render/camera_3d.h"
#include "engine/render/display.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/ambientacion_escena.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/nivel_desierto.h"
#include "scripts/environment/transicion_ambiental.h"

using A = AmbienteJuego;
using Reloj = std::chrono::steady_clock;

int main(int argc, char** argv) {
    const int cuadros = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Package::reset();
    struct Tiempo {
        const char* nombre;
        bool* activo;
        double* porcentaje;
    };
    const Tiempo tiempos[] = {
        {"despejado", nullptr, nullptr},
        {"lluvia 100 %", &A::lluvia_activa, &A::porcentaje_lluvia},
        {"tormenta 100 %", &A::tormenta_activa, &A::porcentaje_tormenta},
        {"arena 100 %", &A::arena_activa, &A::porcentaje_arena},
    };
    for (const Tiempo& t : tiempos) {
        A::reiniciar();
        A::reiniciar_meteorologia(7);
        if (t.activo) *t.activo = true;
        if (t.porcentaje) *t.porcentaje = 100.0;
        engine::SceneTree arbol(std::make_unique<engine::Window>());
        engine::SceneTree::set_running(&arbol);
        auto* ventana = static_cast<engine::Window*>(arbol.get_root());
        engine::DisplaySettings ajustes;
        ajustes.hidden = true;
        ajustes.vsync = false;
        std::string error;
        auto plataforma = engine::open_display(*ventana, ajustes, &error);
        if (!plataforma) {
            std::fprintf(stderr, "bench_meteorologia: no OpenGL display: %s\n", error.c_str());
            return 1;
        }
        ventana->set_size(engine::Vector2(ajustes.width, ajustes.height));
        auto* raiz = ventana->add_child<engine::Node3D>("Partida");
        nivel_desierto::construir(raiz);
        ambientacion_escena::construir(raiz);
        auto* camara = raiz->add_child<engine::Camera3D>();
        camara->set_position(engine::Vector3(11, 13, 11));
        camara->look_at(engine::Vector3(0, 0, 0));
        camara->set_perspective(50, 0.1, 250);
        const engine::RenderStats& stats = ventana->get_render_stats();
        // 6 s of warm-up: preparations, the 4 s glides and the ground getting wet.
        double paseo = 0, envio = 0, arbol_ms = 0;
        int64_t llamadas = 0, primitivas = 0, subidas = 0;
        for (int f = 0; f < 360 + cuadros; ++f) {
            const auto t0 = Reloj::now();
            arbol.process_frame(1.0 / 60.0);
            const double proceso = std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
            ventana->draw_frame(1.0 / 60.0);
            std::vector<engine::InputEvent> eventos;
            bool cerrar = false;
            plataforma->poll_events(eventos, cerrar);
            if (f < 360) continue;
            arbol_ms += proceso;
            paseo += stats.scene_walk_ms;
            envio += stats.submit_ms;
            llamadas += stats.draw_calls;
            primitivas += stats.primitives;
            subidas += stats.instance_uploads;
        }
        std::printf("%-16s scene walk %.3f ms  submission %.3f ms  draw calls %.1f  primitives %.0f  tree frame %.3f ms"
                    "  instance uploads %lld\n",
                    t.nombre, paseo / cuadros, envio / cuadros, static_cast<double>(llamadas) / cuadros,
                    static_cast<double>(primitivas) / cuadros, arbol_ms / cuadros, static_cast<long long>(subidas));
        raiz->queue_free();
        arbol.process_frame(0.0);
        engine::SceneTree::set_running(nullptr);
    }
    return 0;
}
