/*
 * Shows heat shimmer as one particle mesh laid over the ground on tree entry. Each frame the glide
 * is scaled down by daylight, wetness, clouds, fog and sand, and the mesh is drawn only while the
 * product exceeds the threshold. The other conditions come from the controller, and without one
 * clouds, fog, sand and wind count as zero.
 */
#include "scripts/environment/calor_desierto.h"

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/lluvia_desierto.h"
#include "scripts/environment/particulas_meteorologicas.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/performance/perfil_movil.h"

namespace p = particulas_meteorologicas;
using engine::Vector3;

namespace {
constexpr const char* SHADER = "shaders/environment/calor_desierto.glsl";
const engine::AABB CAJA(Vector3(-23.0, -3.0, -23.0), Vector3(46.0, 10.0, 46.0));
}  // namespace

calor_desierto::calor_desierto() : efecto_deslizante("CalorDesierto", "calor", 60.0, 150.0) {}

double calor_desierto::fuerza(double valor, double dia, double humedad, double nubes, double niebla, double arena) {
    // The factors multiply, so no daylight gives 0 whatever the rest, while the others only
    // dampen. With full glide and day, clouds 0.5 and sand 0.5 the result is 0.65 * 0.7 = 0.455.
    return p::unidad(valor) * p::unidad(dia) * (1.0 - 0.95 * p::unidad(humedad)) * (1.0 - 0.7 * p::unidad(nubes)) *
           (1.0 - 0.8 * p::unidad(niebla)) * (1.0 - 0.6 * p::unidad(arena));
}

void calor_desierto::enter_tree() {
    iniciar();
    if (ondas) return;  // built once
    // Over the ground the rain samples; it comes before this node.
    auto* lluvia = get_parent() ? dynamic_cast<lluvia_desierto*>(get_parent()->get_node_or_null("LluviaDesierto")) : nullptr;
    ondas = p::crear(this, "OndasCalor", SHADER, PerfilMovil::activo ? ONDAS_MOVIL : ONDAS, CAJA, false,
                     [this, lluvia](int i, engine::Transform3D& t, engine::Color& c) {
                         const double x = p::frac(0.6180339 * i + 0.2) * 34.0 - 17.0;
                         const double z = p::frac(0.4142135 * i + 0.13) * 34.0 - 17.0;
                         // x and z run from -17 to 17 in the frame altura_suelo takes, and
                         // to_local brings the point into this node's frame. Heights are read here
                         // only, so ground that changes later does not move the waves.
                         t.origin = to_local(Vector3(x, (lluvia ? lluvia->altura_suelo(x, z) : 0.0) + ALTURA, z));
                         c = engine::Color(p::frac(0.7320508 * i), 0.0, 0.0, 1.0);
                     });
}

void calor_desierto::process(double delta) {
    const p::Estado e = p::estado(this);
    if (!e.activo || !ondas) return;
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    // The glide advances before any early return for strength, so it keeps its course through the
    // night.
    const double valor = avanzar(delta, e.pausado);
    const hora_desierto* control = p::controlador(this);
    intensidad = fuerza(valor, p::luz_dia(control), p::humedad(this), control ? control->clima->nubosidad() : 0.0,
                        control ? control->fuerza_niebla() : 0.0, control ? control->fuerza_arena() : 0.0);
    // Visibility is set before the return below, otherwise the last visible frame would stay on
    // screen.
    ondas->set_visible(intensidad > p::UMBRAL);
    if (intensidad <= p::UMBRAL) return;
    if (!e.pausado) {
        const double viento = control ? p::unidad(control->viento->valor) : 0.0;
        // Full wind turns the phase at 2.3 radians per second, about 2.7 seconds a turn, against
        // 6.3 in still air.
        fase = p::envolver(fase + delta * (1.0 + 1.3 * viento), engine::math::TAU);
    }
    ondas->material->set_shader_parameter("intensidad_calor", intensidad);
    ondas->material->set_shader_parameter("fase_calor", fase);
}

