/*
 * Drives distant lightning and delayed thunder from a storm strength. Each frame the strength is
 * taken from the shared settings through variacion and smoothed by transicion into visual, which
 * scales flash and thunder, while intensidad sets how often bolts fall. The nodes are built on
 * first entering the tree; process then runs three countdowns, siguiente to the next strike,
 * destello for the fading flash and retardo for the thunder, and golpear sets them anew.
 */
#include "scripts/environment/tormenta_desierto.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/render/light_3d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/audio/canal_sonido.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/particulas_meteorologicas.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/variacion_meteorologica.h"

namespace p = particulas_meteorologicas;
namespace m = engine::math;
using A = AmbienteJuego;
using engine::Vector3;

namespace {

// A zig-zag ribbon falling from 30 m to 5 m, flat in its XY plane.
std::shared_ptr<engine::ArrayMesh> rayo() {
    static const Vector3 PUNTOS[] = {{-2, 30, 0}, {1, 24, 0}, {-1, 18, 0}, {2, 12, 0}, {0, 5, 0}};
    constexpr double MEDIO_ANCHO = 0.16;
    engine::SurfaceArrays a;
    // Each pair of neighbouring points makes a quad of two triangles, so the five points give 4
    // quads and 24 vertices.
    for (size_t i = 0; i + 1 < std::size(PUNTOS); ++i) {
        const Vector3 arriba = PUNTOS[i], abajo = PUNTOS[i + 1];
        const Vector3 lado(MEDIO_ANCHO, 0, 0);
        for (const Vector3& v : {arriba - lado, abajo - lado, abajo + lado, arriba - lado, abajo + lado, arriba + lado}) {
            a.vertices.push_back(v);
            a.normals.push_back(Vector3(0, 0, 1));
        }
    }
    auto malla = std::make_shared<engine::ArrayMesh>();
    malla->add_surface_from_arrays(engine::PrimitiveType::Triangles, std::move(a));
    return malla;
}

}  // namespace

tormenta_desierto::tormenta_desierto() : transicion(std::make_shared<TransicionAmbiental>()) {
    set_name("TormentaDesierto");
    variacion = std::make_shared<VariacionMeteorologica>(45.0, 120.0);
    rng.randomize();
}

tormenta_desierto::~tormenta_desierto() = default;

double tormenta_desierto::volumen_trueno(double v) { return m::lerp(0.1, 0.3, p::unidad(v)); }

double tormenta_desierto::energia_destello(double v) { return m::lerp(0.6, 2.0, p::unidad(v)); }

void tormenta_desierto::enter_tree() {
    set_process_mode(engine::ProcessMode::Always);
    if (luz) return;  // built once
    luz = add_child<engine::OmniLight3D>("LuzRelampago");
    luz->omni_range = 110.0;
    luz->set_position(Vector3(0, 12, 0));
    luz->light_color = engine::Color(0.72, 0.82, 1.0);
    luz->light_energy = 0.0;
    luz->shadow_enabled = false;
    luz->add_to_group(p::GRUPO_REPETICION);

    relampago = add_child<engine::MeshInstance3D>("Relampago");
    relampago->set_mesh(rayo());
    auto brillo = std::make_shared<engine::StandardMaterial3D>();
    brillo->unshaded = true;
    brillo->cull_mode = engine::CullMode::Disabled;
    brillo->albedo_color = engine::Color(0.83, 0.9, 1.0);
    brillo->disable_fog = true;
    relampago->material_override = brillo;
    relampago->cast_shadow = engine::ShadowCasting::Off;
    relampago->hide();
    relampago->add_to_group(p::GRUPO_REPETICION);

    trueno = add_child<engine::AudioStreamPlayer>("TruenoFX");
    std::string error;
    if (auto clip = engine::AudioStream::load_resource(CLIP, &error))
        trueno->set_stream(clip);
    else
        engine::log_error("tormenta: " + error);
    SonidoFX::configurar();
    trueno->set_bus(SonidoFX::BUS);
    trueno->set_volume_db(VOLUMEN_TRUENO_DB);
    // Its playback waits with the game while the storm node itself keeps running.
    trueno->set_process_mode(engine::ProcessMode::Pausable);
    trueno->add_to_group("fx_ambiente");
    trueno->set_meta("fx_id", std::string("trueno"));
}

void tormenta_desierto::exit_tree() {
    if (trueno && trueno->is_playing()) trueno->stop();
}

void tormenta_desierto::golpear() {
    const double angulo = rng.randf_range(-m::PI, m::PI);
    // For angle 0 the bolt stands at (65, 0, 0) and is turned a quarter, which lays the ribbon's
    // width along Z, across the view from the centre.
    relampago->set_position(Vector3(DISTANCIA_RAYO * std::cos(angulo), 0.0, DISTANCIA_RAYO * std::sin(angulo)));
    // Its flat side toward the arena.
    relampago->set_rotation(Vector3(0.0, m::PI / 2.0 - angulo, 0.0));
    destello = DESTELLO;
    relampago->show();
    luz->light_energy = energia_destello(visual);
    retardo = rng.randf_range(0.8, 3.5);
    // At strength 1 the wait is about 13.8 to 32.3 seconds. Even that minimum exceeds the longest
    // thunder delay of 3.5, so a new strike does not overwrite a thunder still pending.
    siguiente = rng.randf_range(18.0, 42.0) / m::lerp(0.7, 1.3, p::unidad(intensidad));
}

void tormenta_desierto::process(double delta) {
    const p::Estado e = p::estado(this);
    if (!e.activo || !luz) return;
    // A bad delta counts as zero, so that no countdown runs backward or turns into NaN.
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    const bool aleatoria = A::tormenta_activa && A::tormenta_aleatoria;
    variacion->configurar(aleatoria, A::tormenta_activa ? A::porcentaje("tormenta") : 0.0);
    // Only the random episodes wait during a pause; the glide below goes on, so visual still
    // follows a setting changed meanwhile.
    if (!e.pausado) variacion->avanzar(delta);
    const double base = A::tormenta_activa ? variacion->objetivo : 0.0;
    intensidad = p::unidad(aleatoria ? base * A::factor_efecto("tormenta") : base);
    // Switching off drops to zero without a glide. It also marks the transition as started, so a
    // storm switched on later fades in, while one active on the first frame is there at once.
    if (A::tormenta_activa)
        transicion->configurar(intensidad);
    else
        transicion->fijar(0.0);
    transicion->avanzar(delta);
    visual = A::tormenta_activa ? p::unidad(transicion->valor) : 0.0;

    // Comes before the pause check, so that a storm ending during a pause leaves no lit bolt
    // behind.
    if (visual <= p::UMBRAL) {
        destello = 0.0;
        retardo = -1.0;
        // The next storm strikes first after its own wait.
        siguiente = PRIMER_RAYO;
        luz->light_energy = 0.0;
        relampago->hide();
        // A thunder already rolling may finish when the strength merely drops; switching the storm
        // off cuts it.
        if (!A::tormenta_activa && trueno->is_playing()) trueno->stop();
        return;
    }
    if (e.pausado) return;

    // A negative retardo means no thunder is pending, so crossing below zero plays it once.
    if (retardo >= 0.0) {
        retardo -= delta;
        if (retardo < 0.0) {
            trueno->set_volume_db(canal_sonido::decibelios(volumen_trueno(visual)));
            trueno->play();
        }
    }
    destello = std::max(0.0, destello - delta);
    relampago->set_visible(destello > 0.0);
    // The flash fades linearly: with 0.14 of its 0.28 seconds left, the light has half its peak
    // energy.
    luz->light_energy = destello / DESTELLO * energia_destello(visual);
    // Tests the target and not visual, so a storm that is fading out starts no new strikes but
    // still finishes its last flash and thunder.
    if (intensidad > p::UMBRAL) {
        siguiente -= delta;
        if (siguiente <= 0.0) golpear();
    }
}

