/*
 * Shows blowing sand as two particle meshes that are built once and then driven with the same
 * shader parameters. Each frame the glide of the base class gives a strength, a wet ground lowers
 * it, and the result paces the wind cycle and the drift. The controller gives the wind direction
 * and is asked last to reapply its visuals, so intensidad must already hold the new strength by
 * then.
 */
#include "scripts/environment/arena_desierto.h"

#include <cmath>

#include "engine/render/material.h"
#include "scripts/environment/direccion_viento.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/particulas_meteorologicas.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/performance/perfil_movil.h"

namespace p = particulas_meteorologicas;
using engine::Vector3;

namespace {

constexpr const char* SHADER = "shaders/environment/arena_desierto.glsl";
const engine::AABB CAJA(Vector3(-18.0, -1.0, -18.0), Vector3(36.0, 9.0, 36.0));

// Four fractions per particle come from its index alone, so the layout repeats on every run; i = 1
// gives a red of frac(0.6180339 + 0.11) = 0.7280339. The transform stays as it was handed in.
void semillas(int i, engine::Transform3D&, engine::Color& c) {
    c = engine::Color(p::frac(0.6180339 * i + 0.11), p::frac(0.4142135 * i + 0.27), p::frac(0.7320508 * i + 0.3),
                      p::frac(0.3027756 * i));
}

}  // namespace

arena_desierto::arena_desierto() : efecto_deslizante("ArenaDesierto", "arena", 45.0, 120.0) {}

void arena_desierto::enter_tree() {
    iniciar();
    if (velos) return;  // built once
    velos = p::crear(this, "VelosArena", SHADER, PerfilMovil::activo ? VELOS_MOVIL : VELOS, CAJA, false, semillas);
    granos = p::crear(this, "GranosArena", SHADER, PerfilMovil::activo ? GRANOS_MOVIL : GRANOS, CAJA, false, semillas);
    velos->material->set_shader_parameter("granos", false);
    granos->material->set_shader_parameter("granos", true);
}

void arena_desierto::enviar(double fuerza, double dia) {
    for (auto* malla : {velos, granos}) {
        malla->set_visible(fuerza > p::UMBRAL);
        malla->material->set_shader_parameter("intensidad_arena", fuerza);
        malla->material->set_shader_parameter("ciclo_viento", ciclo);
        malla->material->set_shader_parameter("desplazamiento_viento", desplazamiento);
        malla->material->set_shader_parameter("direccion_viento", direccion);
        malla->material->set_shader_parameter("luz_dia", dia);
    }
}

void arena_desierto::process(double delta) {
    const p::Estado e = p::estado(this);
    if (!e.activo || !velos) return;
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    // A wetness of 1 still leaves a fifth of the glide, 1 - 0.8 = 0.2.
    const double fuerza = avanzar(delta, e.pausado) * (1.0 - 0.8 * p::humedad(this));
    const double anterior = intensidad;
    intensidad = fuerza;
    // The previous strength is tested too, so the frame that drops below the threshold still
    // reaches enviar and hides the meshes. The target keeps a glide that is just starting from
    // being skipped.
    if (fuerza <= p::UMBRAL && anterior <= p::UMBRAL && transicion->objetivo <= p::UMBRAL) return;
    hora_desierto* control = p::controlador(this);
    if (control) direccion = control->direccion_viento->vector();
    if (!e.pausado) {
        // At strength 1 the cycle gains 0.195 per second, a full turn in about 5.1 seconds.
        ciclo = p::envolver(ciclo + delta * (0.035 + 0.16 * fuerza), 1.0);
        const engine::Vector2 paso = direccion * ((1.5 + 6.0 * fuerza) * delta);
        desplazamiento = engine::Vector2(p::envolver(desplazamiento.x + paso.x, PERIODO_DESPLAZAMIENTO),
                                         p::envolver(desplazamiento.y + paso.y, PERIODO_DESPLAZAMIENTO));
    }
    enviar(fuerza, p::luz_dia(control));
    // Light and fog follow the sand every frame.
    if (control) control->aplicar_visual(control->hora, control->direccion_actual);
}

