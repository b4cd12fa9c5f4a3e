// Render cost of the real game scene on each level at 1280×720: the cowboy's
// desert, the gangster's street crossing and the pirate's port, with the
// character, the first wave, the sky and the HUD, in the isometric view at
// noon. Prints per level the draw calls and primitives per frame and the CPU
// milliseconds of the scene walk and of submission, with and without the
// level's own geometry (its share of the draws).
//
//   bench_render_niveles [frames] [movil]
//
// `movil` switches the mobile profile on (as on a phone). Without an X display
// it uses SDL's offscreen driver (EGL). Under callgrind started with
// --instr-atstart=no only each level's measured frames are instrumented, and
// each level's figures are dumped apart (named after the character). There
// the software rasteriser is the slow part: BENCH_WINDOW=160x90 and
// BENCH_SHADOW_SIZE=512 shrink the window and the shadow map it fills.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/io/user_data.h"
#include "engine/os/application.h"
#include "engine/render/display.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/estado_partida.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

namespace {

struct Medida {
    double draws = 0, prims = 0, walk = 0, submit = 0, walk_max = 0;
};

Medida medir(engine::Application& app, engine::Window& ventana, int frames, const char* perfil = nullptr) {
    Medida m;
    if (perfil) CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
        app.iterate(1.0 / 60.0);
        const engine::RenderStats& s = ventana.get_render_stats();
        m.draws += s.draw_calls;
        m.prims += static_cast<double>(s.primitives);
        m.walk += s.scene_walk_ms;
        m.submit += s.submit_ms;
        m.walk_max = std::max(m.walk_max, s.scene_walk_ms);
    }
    if (perfil) {
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(perfil);
    }
    m.draws /= frames;
    m.prims /= frames;
    m.walk /= frames;
    m.submit /= frames;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const bool movil = argc > 2 && std::strcmp(argv[2], "movil") == 0;
    const char* display = std::getenv("DISPLAY");
    if (!(display && *display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A throwaway user folder: the bench must not touch the player's saves.
    char carpeta[] = "/tmp/bench_niveles_XXXXXX";
    if (!mkdtemp(carpeta)) return 1;
    setenv("XDG_DATA_HOME", carpeta, 1);

    std::printf("level            draws  (level)  prims/frame  walk ms (max)   submit ms\n");
    for (const char* personaje : {"vaquero", "ganster", "pirata"}) {
        engine::Package::reset();
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        PerfilMovil::reiniciar();
        PerfilMovil::activo = movil;
        engine::SceneTree arbol(std::make_unique<engine::Window>());
        auto* ventana = static_cast<engine::Window*>(arbol.get_root());
        engine::DisplaySettings ajustes;
        ajustes.width = 1280;
        ajustes.height = 720;
        if (const char* w = std::getenv("BENCH_WINDOW"))
            if (std::sscanf(w, "%dx%d", &ajustes.width, &ajustes.height) != 2 || ajustes.width < 16 || ajustes.height < 16)
                ajustes.width = 1280, ajustes.height = 720;
        ajustes.hidden = true;
        ajustes.vsync = false;
        std::string error;
        auto plataforma = engine::open_display(*ventana, ajustes, &error);
        if (!plataforma) {
            std::fprintf(stderr, "bench_render_niveles: no OpenGL display: %s\n", error.c_str());
            return 1;
        }
        ventana->set_size(engine::Vector2(ajustes.width, ajustes.height));
        if (const char* t = std::getenv("BENCH_SHADOW_SIZE")) ventana->directional_shadow_size = std::atoi(t);
        if (movil) {
            ventana->directional_shadow_size = PerfilMovil::ATLAS_SOMBRAS;
            ventana->directional_shadow_16_bits = true;
            ventana->shadow_filter = engine::ShadowFilter::Hard;
        }
        registrar_escenas();
        EstadoPartida::configurar_personaje(personaje);
        EstadoPartida::camara_primera_persona = false;
        AmbienteJuego::minutos_manual = 12 * 60;
        AmbienteJuego::actualizar();
        engine::Application app(arbol, std::move(plataforma));
        EstadoPartida::nueva_partida();
        for (int i = 0; i < 60 * 6; ++i) app.iterate(1.0 / 60.0);  // the first wave comes in
        const Medida todo = medir(app, *ventana, frames, personaje);
        engine::Node* escena = arbol.get_current_scene();
        if (!escena) {
            std::fprintf(stderr, "bench_render_niveles: no game scene for %s\n", personaje);
            return 1;
        }
        auto* nivel = dynamic_cast<engine::Node3D*>(escena->get_node_or_null("Desierto"));
        if (nivel) nivel->hide();
        const Medida sin_nivel = medir(app, *ventana, std::min(frames, 60));
        std::printf("%-14s %7.1f  %7.1f  %11.0f  %6.2f (%5.2f)  %9.2f\n", personaje, todo.draws,
                    todo.draws - sin_nivel.draws, todo.prims, todo.walk, todo.walk_max, todo.submit);
        engine::SceneRegistry::clear();
    }
    std::printf("(%s profile, %d frames per level)\n", movil ? "mobile" : "desktop", frames);
    return 0;
}
