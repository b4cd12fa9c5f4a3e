/*
 * Runs one instanced system of fog quads from the effect's sliding strength and the controller's
 * wind. Entering the tree sets up the slide and builds the mesh once; each frame then thins the
 * strength by the wind, moves two wrapped drift values and hands them to the shader. A pause holds
 * the drift but still sends the strength.
 */
#include "scripts/environment/niebla_desierto.h"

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
constexpr const char* SHADER = "shaders/environment/niebla_desierto.glsl";
const engine::AABB CAJA(Vector3(-19.0, -1.0, -19.0), Vector3(38.0, 7.0, 38.0));
}  // namespace

niebla_desierto::niebla_desierto() : efecto_deslizante("NieblaDesierto", "niebla", 60.0, 150.0) {}

void niebla_desierto::enter_tree() {
    iniciar();
    if (bancos) return;  // built once
    bancos = p::crear(this, "BancosNiebla", SHADER, PerfilMovil::activo ? BANCOS_MOVIL : BANCOS, CAJA, false,
                      [](int i, engine::Transform3D&, engine::Color& c) {
                          // Multiples of four unrelated fractions spread the seeds without a
                          // random generator, so bank 1 gets a red seed of 0.818 on every run.
                          c = engine::Color(p::frac(0.6180339 * i + 0.2), p::frac(0.4142135 * i + 0.13),
                                            p::frac(0.7320508 * i), p::frac(0.3027756 * i));
                      });
}

void niebla_desierto::enviar(double fuerza, double dia) {
    bancos->set_visible(fuerza > p::UMBRAL);
    bancos->material->set_shader_parameter("intensidad_niebla", fuerza);
    bancos->material->set_shader_parameter("ciclo_viento", ciclo);
    bancos->material->set_shader_parameter("desplazamiento_viento", desplazamiento);
    bancos->material->set_shader_parameter("luz_dia", dia);
}

void niebla_desierto::process(double delta) {
    const p::Estado e = p::estado(this);
    if (!e.activo || !bancos) return;
    // A non-finite step would make envolver throw the drift back to 0, and a negative one would
    // run it backwards.
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    hora_desierto* control = p::controlador(this);
    const double viento = control ? p::unidad(control->viento->valor) : 0.0;
    // Full wind leaves 55% of the fog: a strength of 0.8 becomes 0.44.
    const double fuerza = avanzar(delta, e.pausado) * (1.0 - 0.45 * viento);
    const double anterior = intensidad;
    intensidad = fuerza;
    // The frame that first drops under the threshold still passes, because `anterior` is above it,
    // and that pass is what hides the mesh.
    if (fuerza <= p::UMBRAL && anterior <= p::UMBRAL && transicion->objetivo <= p::UMBRAL) return;
    if (!e.pausado) {
        const engine::Vector2 rumbo = control ? control->direccion_viento->vector() : engine::Vector2(1.0, 0.0);
        ciclo = p::envolver(ciclo + 0.012 * delta, 1.0);
        const engine::Vector2 paso = rumbo * ((0.12 + 0.7 * viento) * delta);
        desplazamiento = engine::Vector2(p::envolver(desplazamiento.x + paso.x, PERIODO_DESPLAZAMIENTO),
                                         p::envolver(desplazamiento.y + paso.y, PERIODO_DESPLAZAMIENTO));
    }
    enviar(fuerza, p::luz_dia(control));
    // Comes after `intensidad` is stored, since the controller reads it back.
    if (control) control->aplicar_visual(control->hora, control->direccion_actual);
}

