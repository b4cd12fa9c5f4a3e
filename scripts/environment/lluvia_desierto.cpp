/*
 * Shows the rain: drops, splashes, a wet ground and the sound. On entering the tree it reads the
 * ground mesh, spreads the drops over it and later gives the ground its own material. Each frame
 * process turns the strength, wind and bearing set from outside into shader parameters, and lets
 * the ground's wetness follow the strength more slowly, so it can stay wet after the rain ends.
 * Once rain, wetness and sound are all over, the frame's work is skipped.
 */
#include "scripts/environment/lluvia_desierto.h"

#include <algorithm>
#include <cmath>

#include "engine/core/variant.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/audio/sonido_ambiental.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/particulas_meteorologicas.h"
#include "scripts/performance/perfil_movil.h"

namespace p = particulas_meteorologicas;
using engine::Vector3;

namespace {
constexpr const char* SHADER_GOTAS = "shaders/environment/lluvia.glsl";
constexpr const char* SHADER_SALPICADURAS = "shaders/environment/salpicadura_lluvia.glsl";
// Covers -21 to 21 in x and z and -1 to 9 in y, wider than the -16 to 16 over which the drops are
// placed.
const engine::AABB CAJA(Vector3(-21.0, -1.0, -21.0), Vector3(42.0, 10.0, 42.0));
}  // namespace

lluvia_desierto::lluvia_desierto() {
    set_name("LluviaDesierto");
    direccion = engine::Vector2(0.94, 0.34);
}

void lluvia_desierto::leer_suelo() {
    suelo = engine::ObjectRef<engine::MeshInstance3D>(dynamic_cast<engine::MeshInstance3D*>(get_node_or_null("../../Desierto/Suelo")));
    vertices_suelo.clear();
    // 0 marks the ground as flat for altura_suelo. It is set to the real count only after all
    // checks have passed, so each early return leaves the flat case.
    columnas = 0;
    if (!suelo || !suelo->get_mesh() || suelo->get_mesh()->get_surface_count() < 1) return;
    vertices_suelo = suelo->get_mesh()->surface_get_arrays(0).vertices;
    // Only a full square grid is sampled as one; anything else is flat.
    const auto lado = static_cast<int>(std::lround(std::sqrt(static_cast<double>(vertices_suelo.size()))));
    // The rounded root has to give back the exact vertex count: 9 vertices make a side of 3, while
    // 10 also round to 3 and are refused.
    const engine::AABB caja = suelo->get_mesh()->get_aabb();
    if (lado < 2 || static_cast<size_t>(lado) * lado != vertices_suelo.size() || !(caja.size.x > 0.0) ||
        !(caja.size.z > 0.0))
        return;
    // Row by row along Z, columns along X, evenly spaced.
    const double paso_x = caja.size.x / (lado - 1), paso_z = caja.size.z / (lado - 1);
    for (int fila = 0; fila < lado; ++fila)
        for (int col = 0; col < lado; ++col) {
            // Each vertex may be off its grid place by at most 1% of the spacing. This also proves
            // the row order that altura_suelo relies on for its indices.
            const Vector3& v = vertices_suelo[static_cast<size_t>(fila) * lado + col];
            if (std::fabs(v.x - (caja.position.x + col * paso_x)) > 0.01 * paso_x ||
                std::fabs(v.z - (caja.position.z + fila * paso_z)) > 0.01 * paso_z || !std::isfinite(v.y))
                return;
        }
    columnas = lado;
    caja_suelo = caja;
}

// Gives the world height of the ground under a world x and z: into the mesh's space, a height from
// the grid, and back. Without a ground in the tree it is 0.
double lluvia_desierto::altura_suelo(double x, double z) const {
    if (!suelo || !suelo->is_inside_tree()) return 0.0;
    const engine::Transform3D& global = suelo->get_global_transform();
    const Vector3 local = global.xform_inv(Vector3(x, 0.0, z));
    if (columnas < 2) return global.xform(Vector3(local.x, 0.0, local.z)).y;
    const engine::AABB& caja = caja_suelo;
    const double px = (local.x - caja.position.x) / caja.size.x * (columnas - 1);
    const double pz = (local.z - caja.position.z) / caja.size.z * (columnas - 1);
    // Limited to the last but one row and column, so the neighbour at + 1 exists. Points outside
    // the grid take the height of its edge.
    const int ix = std::clamp(static_cast<int>(std::floor(px)), 0, columnas - 2);
    const int iz = std::clamp(static_cast<int>(std::floor(pz)), 0, columnas - 2);
    const double fx = std::clamp(px - ix, 0.0, 1.0);
    const double fz = std::clamp(pz - iz, 0.0, 1.0);
    auto h = [&](int fila, int col) { return vertices_suelo[static_cast<size_t>(fila) * columnas + col].y; };
    const double a = h(iz, ix), b = h(iz, ix + 1), c = h(iz + 1, ix), d = h(iz + 1, ix + 1);
    // Each cell is two flat triangles that meet on the diagonal from b to c. With a and d at 0 and
    // b and c at 1, the centre gives 1 by either branch, where a plain average of the corners
    // would give 0.5.
    const double altura = fx + fz <= 1.0 ? a + (b - a) * fx + (c - a) * fz
                                         : d + (c - d) * (1.0 - fx) + (b - d) * (1.0 - fz);
    return global.xform(Vector3(local.x, altura, local.z)).y;
}

void lluvia_desierto::enter_tree() {
    set_process_mode(engine::ProcessMode::Always);
    if (gotas) return;  // built once
    leer_suelo();
    cantidad_gotas = PerfilMovil::activo ? GOTAS_MOVIL : GOTAS;
    // The place and seeds depend only on the index, so they repeat on each run. Splash i asks for
    // drop i * CADA_SALPICADURA and so gets that drop's spot and seeds.
    auto lugar = [this](int i, engine::Transform3D& t, engine::Color& semillas) {
        const double x = p::frac(i * 0.41421356 + 0.11) * 32.0 - 16.0;
        const double z = p::frac(i * 0.7320508 + 0.37) * 32.0 - 16.0;
        t.origin = to_local(Vector3(x, altura_suelo(x, z), z));
        semillas = engine::Color(p::frac(i * 0.61803399), p::frac(i * 0.30277564), p::frac(i * 0.64575131), 1.0);
    };
    gotas = p::crear(this, "Gotas", SHADER_GOTAS, cantidad_gotas, CAJA, false, lugar);
    // Every eighth drop also splashes where it lands.
    salpicaduras = p::crear(this, "Salpicaduras", SHADER_SALPICADURAS, cantidad_gotas / CADA_SALPICADURA, CAJA, false,
                            [&](int i, engine::Transform3D& t, engine::Color& c) { lugar(i * CADA_SALPICADURA, t, c); });
    audio = add_child<SonidoAmbiental>("LluviaFX");
    audio->configurar(CLIP, "lluvia");
    call_deferred([this] {
        if (!suelo) return;
        if (auto propio = std::dynamic_pointer_cast<engine::ShaderMaterial>(suelo->material_override.ref())) {
            // A private copy, so the wetness does not show on other objects that share the
            // ground's material.
            material_suelo = std::static_pointer_cast<engine::ShaderMaterial>(propio->duplicate());
            suelo->material_override = material_suelo;
        }
        suelo->add_to_group(p::GRUPO_REPETICION);
    });
}

void lluvia_desierto::enviar(double fuerza, double dia) {
    for (auto* malla : {gotas, salpicaduras}) {
        malla->material->set_shader_parameter("tiempo_lluvia", tiempo);
        malla->material->set_shader_parameter("intensidad_lluvia", fuerza);
        malla->material->set_shader_parameter("luz_dia", dia);
    }
}

void lluvia_desierto::process(double delta) {
    const p::Estado e = p::estado(this);
    if (!e.activo || !gotas) return;
    // A bad time step counts as 0, so the rain's time never runs backwards or turns into NaN.
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    const double fuerza = p::unidad(intensidad);
    if (!e.pausado) {
        tiempo += delta;
        // Moves at a steady rate and stops at the strength: from 0.25 toward 0.3, a step of 0.1
        // ends at 0.3 and not at 0.35.
        humedad = humedad < fuerza ? std::min(fuerza, humedad + delta / SEGUNDOS_MOJAR)
                                   : std::max(fuerza, humedad - delta / SEGUNDOS_SECAR);
    }
    // A sound still playing keeps the frame going, so that audio->actualizar gets the strength of
    // 0.
    if (fuerza <= p::UMBRAL && humedad <= p::UMBRAL && !(audio && audio->is_playing())) return;
    const hora_desierto* control = p::controlador(this);
    const double dia = p::luz_dia(control);
    // The controller hands over its wind and bearing each frame; without one, none.
    if (!control) viento = 0.0;

    const bool visible = fuerza > p::UMBRAL;
    gotas->set_visible(visible);
    salpicaduras->set_visible(visible);
    // One last strength 0 once the rain is over, then the materials are left alone.
    if (visible || gotas->material->get_shader_parameter("intensidad_lluvia").as_float() != 0.0)
        enviar(visible ? fuerza : 0.0, dia);
    gotas->material->set_shader_parameter("viento", viento);
    gotas->material->set_shader_parameter("direccion_viento", direccion);
    // The ground material is written only when the wetness has changed, so steady rain costs it
    // nothing.
    if (material_suelo && humedad != humedad_aplicada) {
        material_suelo->set_shader_parameter("humedad", humedad);
        humedad_aplicada = humedad;
    }
    if (audio) audio->actualizar(fuerza, delta, GANANCIA);
}

