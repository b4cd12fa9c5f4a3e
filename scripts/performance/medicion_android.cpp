/*
 * Runs a benchmark as a small state machine advanced once per frame by process. preparar saves and
 * redirects the static save state of EstadoPartida and puts a match in the tree; each stage then
 * clears the enemies, places a new set, warms up and samples. cerrar_etapa turns the samples into
 * a stage result and either starts the next stage or calls terminar. terminar writes the report,
 * restores the redirected state and leaves the screen, and it also runs when no match could be
 * opened.
 */
#include "scripts/performance/medicion_android.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/os/os.h"
#include "engine/render/viewport.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"

// What the measurement redirects, put back when it is done so a later match
// in the same process saves where the player's saves are.
struct medicion_android::Previo {
    // actual is kept apart from the other three because it is the path in use, which may equal any
    // of them.
    std::string normal, prueba, doble, actual;
    bool solicitud_continuar = false;
    engine::Dictionary continuacion;
    bool paneles_niveles = false;
    engine::Dictionary registro_balance;
};

namespace {

// Rounds to whole pixels: 1279.6 by 720 gives "(1280, 720)".
std::string texto_tamano(const engine::Vector2& v) {
    return "(" + std::to_string(static_cast<int>(std::lround(v.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(v.y))) + ")";
}

}  // namespace

medicion_android::medicion_android() : engine::Node("MedicionAndroid") {}
// Defined here, where Previo is complete: the unique_ptr in the header cannot delete a type that
// is only declared.
medicion_android::~medicion_android() = default;

// Every time in the measurement comes from here, so a test that sets reloj_us controls the length
// of the stages.
uint64_t medicion_android::ahora() const { return reloj_us ? reloj_us() : engine::OS::ticks_usec(); }

void medicion_android::ready() {
    set_process_mode(engine::ProcessMode::Always);
    // Started at the end of the frame: the screen switch that opened it is done by then.
    call_deferred([this] { preparar(); });
}

// The type is checked before as_string, so a number or a missing key falls through to the default
// scene, as "vaquero" and unknown names do.
std::string medicion_android::escena_partida(const engine::Dictionary& configuracion) {
    const engine::Variant personaje = configuracion.get(CLAVE_PERSONAJE);
    if (personaje.is_string() && (personaje.as_string() == "ganster" || personaje.as_string() == "pirata"))
        return EstadoPartida::ruta_juego_personaje(personaje.as_string());
    return ESCENA_PARTIDA;
}

void medicion_android::preparar() {
    engine::SceneTree* arbol = get_tree();
    // Only the first call from Inicio goes on; a second one would save the redirected paths as if
    // they were the player's.
    if (!arbol || paso_ != Paso::Inicio) return;

    // Another character's level: chosen first, so the redirection below
    // still keeps every save of that character untouched.
    if (escena_partida(PerfilMovil::configuracion_medicion) != ESCENA_PARTIDA)
        EstadoPartida::configurar_personaje(PerfilMovil::configuracion_medicion.get(CLAVE_PERSONAJE).as_string());
    previo_ = std::make_unique<Previo>();
    previo_->normal = EstadoPartida::ruta_continuacion_normal;
    previo_->prueba = EstadoPartida::ruta_continuacion_prueba;
    previo_->doble = EstadoPartida::ruta_continuacion_doble;
    previo_->actual = EstadoPartida::ruta_continuacion;
    previo_->solicitud_continuar = EstadoPartida::solicitud_continuar;
    previo_->continuacion = EstadoPartida::continuacion;
    previo_->paneles_niveles = EstadoPartida::paneles_niveles;
    previo_->registro_balance = EstadoPartida::registro_balance;

    // A failure is only logged: the stage lines still reach standard output without the folder.
    if (const engine::IoResult r = engine::UserData::make_folders(CARPETA); !r)
        engine::log_error("No se pudo crear la carpeta de rendimiento: " + r.error);
    const std::string carpeta = std::string(CARPETA) + "/";
    EstadoPartida::ruta_continuacion_normal = carpeta + "normal.json";
    EstadoPartida::ruta_continuacion_prueba = carpeta + "prueba.json";
    EstadoPartida::ruta_continuacion_doble = carpeta + "doble.json";
    EstadoPartida::ruta_continuacion = EstadoPartida::ruta_continuacion_normal;
    EstadoPartida::solicitud_continuar = false;
    EstadoPartida::continuacion.clear();
    EstadoPartida::paneles_niveles = false;

    const std::string ruta = escena_partida(PerfilMovil::configuracion_medicion);
    std::unique_ptr<engine::Node> escena =
        engine::SceneRegistry::has(ruta) ? engine::SceneRegistry::instantiate(ruta) : nullptr;
    // Taken before the move below, as escena is empty after it. One null test covers both an
    // unregistered scene and a root of another type.
    auto* match = dynamic_cast<gestor_partida*>(escena.get());
    if (!match) {
        engine::log_error("La medición no tiene partida: " + ruta);
        // Still writes a report, with an empty stage list, and restores the state saved above.
        terminar();
        return;
    }
    // Where a real match lives: under the root, as the current scene, so the
    // screen look and everything that asks for the current scene see it.
    arbol->get_root()->add_child(std::move(escena));
    arbol->set_current_scene(match);
    partida = match;

    // With the waves stopped, poblar alone decides which enemies are there.
    if (GestorOleadas* oleadas = match->gestor_oleadas.get()) oleadas->detener();
    match->set_physics_process(false);
    if (apuntar_objetivo* j = match->jugador.get()) {
        j->max_health = VIDA_JUGADOR;
        j->health = VIDA_JUGADOR;
    }
    // process ignores Inicio, so this is what starts the measurement.
    paso_ = Paso::Limpiar;
}

void medicion_android::limpiar() {
    gestor_partida* match = partida.get();
    // queue_free leaves the children in place until later, so the count and the indexes hold
    // during the loop.
    if (engine::Node* enemigos = match ? match->enemigos.get() : nullptr)
        for (int i = 0; i < enemigos->get_child_count(); ++i) enemigos->get_child(i)->queue_free();
    // Emptied at once, ahead of the nodes themselves, so poblar starts from a list without enemies
    // of the previous stage.
    if (GestorOleadas* oleadas = match ? match->gestor_oleadas.get() : nullptr) oleadas->vivos.clear();
}

void medicion_android::poblar() {
    gestor_partida* match = partida.get();
    GestorOleadas* oleadas = match ? match->gestor_oleadas.get() : nullptr;
    const int n = ETAPAS[etapa_];
    if (oleadas) {
        // Seeded again in each stage, so the spawner's draws start from the same point in every
        // run and do not depend on earlier stages.
        oleadas->rng.set_seed(SEMILLA);
        for (int i = 0; i < n; ++i) {
            // The kinds take turns: 4 enemies are one of each, 12 are three of each.
            const char* tipo = TIPOS[i % 4];
            const size_t antes = oleadas->vivos.size();
            oleadas->pendientes = {tipo};
            oleadas->_aparecer();
            oleadas->pendientes.clear();
            // A kind that could not spawn adds nothing: never take an older one.
            engine::Node3D* enemigo = oleadas->vivos.size() > antes ? oleadas->vivos.back().get() : nullptr;
            if (!enemigo) {
                engine::log_error(std::string("La medición no pudo colocar ") + tipo);
                continue;
            }
            // Even spacing on a circle around the world's origin: with n = 4 the angles are 0, 90,
            // 180 and 270 degrees, so the first enemy stands at x = 4, z = 0 and the second at x =
            // 0, z = 4. The height from the spawn is kept.
            const double a = i * 2.0 * std::numbers::pi / std::max(1, n);
            const engine::Vector3 p = enemigo->get_global_position();
            enemigo->set_global_position(engine::Vector3(RADIO * std::cos(a), p.y, RADIO * std::sin(a)));
            if (auto* robot = dynamic_cast<enemigo_esfera*>(enemigo)) robot->health = VIDA_ENEMIGO;
        }
    }
    // In the stage without enemies the player's shooting is off, so it gives a baseline without
    // shots.
    if (apuntar_objetivo* j = match ? match->jugador.get() : nullptr) j->shooting_enabled = n > 0;
}

engine::Dictionary medicion_android::resultado(std::vector<double> tiempos_ms, double segundos, double cpu_ms,
                                               double fisica_ms, double draw_calls, double primitivas) {
    // The list is passed by value, so sorting it leaves the caller's samples in frame order.
    std::sort(tiempos_ms.begin(), tiempos_ms.end());
    const size_t n = tiempos_ms.size();
    // Divisor for the averages; 1 with no frames, so they come out as their sums instead of
    // dividing by zero.
    const double cuenta = n ? static_cast<double>(n) : 1.0;
    // At least a millisecond, so a run of no length cannot divide by zero.
    segundos = std::max(segundos, 0.001);
    engine::Dictionary r;
    r.set("fps", static_cast<double>(n) / segundos);
    // No frame at all (a stalled run) gives zeros, not a read past the list.
    r.set("frame_p50_ms", n ? tiempos_ms[n / 2] : 0.0);
    // With 480 frames the index is 456, and the median above takes 240. The min keeps the index
    // inside the list.
    r.set("frame_p95_ms", n ? tiempos_ms[std::min(n - 1, static_cast<size_t>(std::floor(n * 0.95)))] : 0.0);
    r.set("cpu_ms", cpu_ms / cuenta);
    r.set("fisica_ms", fisica_ms / cuenta);
    r.set("draw_calls", draw_calls / cuenta);
    r.set("primitivas", primitivas / cuenta);
    return r;
}

void medicion_android::process(double) {
    switch (paso_) {
        case Paso::Inicio:
        case Paso::Fin:
            return;
        case Paso::Limpiar:
            limpiar();
            paso_ = Paso::Poblar;  // the freed enemies go at the end of this frame
            return;
        case Paso::Poblar:
            poblar();
            // Taken after the spawning, so the time spent placing enemies does not shorten the
            // warm-up.
            inicio_us_ = ahora();
            paso_ = Paso::Calentar;
            return;
        case Paso::Calentar:
            if (static_cast<double>(ahora() - inicio_us_) < calentamiento * 1e6) return;
            tiempos_ms_.clear();
            suma_cpu_ = suma_fisica_ = suma_llamadas_ = suma_primitivas_ = 0;
            // All three start equal, so the first sample, taken on the next frame, spans exactly
            // one frame.
            inicio_us_ = anterior_us_ = ultimo_us_ = ahora();
            paso_ = Paso::Muestrear;
            return;
        case Paso::Muestrear: {
            // Tests the last recorded frame, not the current time, so the duration handed to
            // resultado equals the sum of the samples. With 16 ms frames and 8 s, the 500th sample
            // reaches the limit and the next call closes the stage without recording itself.
            if (static_cast<double>(ultimo_us_ - inicio_us_) >= muestreo * 1e6) {
                cerrar_etapa();
                return;
            }
            const uint64_t t = ahora();
            // Microseconds to milliseconds.
            tiempos_ms_.push_back(static_cast<double>(t - anterior_us_) / 1000.0);
            anterior_us_ = ultimo_us_ = t;
            if (const engine::Viewport* v = engine::Viewport::of(this)) {
                const engine::FrameMonitors& m = v->get_monitors();
                // The monitors are summed here and divided by the frame count in resultado; the
                // two times are scaled by 1000 on the way.
                suma_cpu_ += m.process_time * 1000.0;
                suma_fisica_ += m.physics_time * 1000.0;
                suma_llamadas_ += m.draw_calls;
                suma_primitivas_ += static_cast<double>(m.primitives);
            }
            return;
        }
    }
}

void medicion_android::cerrar_etapa() {
    engine::Dictionary r = resultado(tiempos_ms_, static_cast<double>(ultimo_us_ - inicio_us_) / 1e6, suma_cpu_,
                                     suma_fisica_, suma_llamadas_, suma_primitivas_);
    // The number asked for; a kind that failed to spawn shows only in the log.
    r.set("enemigos", static_cast<int64_t>(ETAPAS[etapa_]));
    muestras.push_back(r);
    std::printf("STATIC_BENCH_ETAPA %s\n", engine::to_json(engine::Variant(r)).c_str());
    // Flushed at once, so finished stages are already out if the process dies in a later one.
    std::fflush(stdout);
    etapa_ += 1;
    // etapa_ runs 0, 1, 2; when it reaches 3 there is no stage left.
    if (etapa_ < std::size(ETAPAS)) {
        paso_ = Paso::Limpiar;
        return;
    }
    terminar();
}

void medicion_android::terminar() {
    // Set first: process does nothing from here on, and terminada turns true.
    paso_ = Paso::Fin;
    engine::SceneTree* arbol = get_tree();
    const engine::Viewport* v = engine::Viewport::of(this);
    informe_.clear();
    informe_.set("optimizado", PerfilMovil::activo);
    informe_.set("dispositivo", engine::OS::get_name());
    informe_.set("renderer", v ? v->get_adapter_name() : std::string());
    informe_.set("pantalla", v ? texto_tamano(v->get_size()) : std::string("(0, 0)"));
    informe_.set("viewport", v ? texto_tamano(v->get_visible_rect().size) : std::string("(0, 0)"));
    informe_.set("etapas", muestras);
    informe_.set("fusion", PerfilMovil::estadisticas);
    informe_.set("baked_hits", FusionMallas::baked_hits);
    informe_.set("baked_misses", FusionMallas::baked_misses);

    // One file per profile state, so a run with the profile on does not overwrite the one without
    // it.
    const std::string ruta = std::string(CARPETA) + (PerfilMovil::activo ? "/optimizado.json" : "/base.json");
    const std::string texto = engine::to_json(engine::Variant(informe_), engine::JsonStyle::Indented) + "\n";
    if (const engine::IoResult r = engine::UserData::write_atomic(ruta, texto); !r)
        engine::log_error("No se pudo escribir el informe de rendimiento (las líneas impresas tienen lo mismo): " +
                          r.error);
    std::printf("STATIC_BENCH_FIN %s\n", engine::to_json(engine::Variant(informe_)).c_str());
    std::fflush(stdout);

    // Before the scene switch, so the next screen finds the player's own paths.
    restaurar_estado();
    if (!arbol) return;
    if (escena_final.empty()) {
        arbol->quit(0);
        return;
    }
    // The match is the current scene: the switch frees it; this screen goes with it.
    if (!arbol->change_scene_to_file(escena_final)) arbol->quit(0);
    // When the match took the place of current scene, this node has to free itself.
    if (arbol->get_current_scene() != this) queue_free();
}

void medicion_android::restaurar_estado() {
    // Empty when nothing was saved or it was already put back, so a repeated call cannot overwrite
    // newer values.
    if (!previo_) return;
    EstadoPartida::ruta_continuacion_normal = previo_->normal;
    EstadoPartida::ruta_continuacion_prueba = previo_->prueba;
    EstadoPartida::ruta_continuacion_doble = previo_->doble;
    EstadoPartida::ruta_continuacion = previo_->actual;
    EstadoPartida::solicitud_continuar = previo_->solicitud_continuar;
    EstadoPartida::continuacion = previo_->continuacion;
    EstadoPartida::paneles_niveles = previo_->paneles_niveles;
    EstadoPartida::registro_balance = previo_->registro_balance;
    previo_.reset();
}
