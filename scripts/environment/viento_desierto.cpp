/*
 * Shows wind through a dust mesh, swaying shrub materials and a sound, all scaled by intensidad.
 * Entering the tree builds the dust and the player and defers the shrub setup, which swaps
 * standard materials for shader ones kept in materiales_arbustos. Each frame process advances
 * time, cycle and drift, and enviar writes them to those materials and the dust. The previous
 * strength, ultimo, helps decide which calm frames can be skipped.
 */
#include "scripts/environment/viento_desierto.h"

#include <cmath>
#include <map>

#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/shader.h"
#include "engine/resources/package.h"
#include "scripts/audio/sonido_ambiental.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/particulas_meteorologicas.h"

namespace p = particulas_meteorologicas;
using engine::Vector3;

namespace {

constexpr const char* SHADER_POLVO = "shaders/environment/polvo_viento.glsl";
const engine::AABB CAJA(Vector3(-18.0, -2.0, -18.0), Vector3(36.0, 6.0, 36.0));

// Visits every mesh below the node, including meshes nested under other meshes, but not the node
// itself.
void recorrer(engine::Node* nodo, const std::function<void(engine::MeshInstance3D*)>& hacer) {
    for (engine::Node* hijo : nodo->get_children()) {
        if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(hijo)) hacer(malla);
        recorrer(hijo, hacer);
    }
}

}  // namespace

viento_desierto::viento_desierto() {
    set_name("VientoDesierto");
    direccion = engine::Vector2(0.94, 0.34);
}

double viento_desierto::ganancia(double arena) { return engine::math::lerp(0.22, 0.4, p::unidad(arena)); }

void viento_desierto::enter_tree() {
    set_process_mode(engine::ProcessMode::Always);
    if (polvo) return;  // built once
    polvo = p::crear(this, "PolvoViento", SHADER_POLVO, POLVO, CAJA, true,
                     [](int i, engine::Transform3D&, engine::Color& c) {
                         // Fractional parts of fixed multiples scatter the particles without a
                         // generator, so the layout is the same on each run. Particle 1 gets about
                         // 0.618, 0.514, 0.032 and 0.303.
                         c = engine::Color(p::frac(0.6180339 * i), p::frac(0.4142135 * i + 0.1),
                                           p::frac(0.7320508 * i + 0.3), p::frac(0.3027756 * i));
                     });
    audio = add_child<SonidoAmbiental>("VientoFX");
    audio->configurar(CLIP, "viento");
    // The shrubs lie outside this node's own branch, so their lookup is deferred instead of
    // relying on them having entered the tree first.
    call_deferred([this] { preparar_arbustos(); });
}

void viento_desierto::exit_tree() {
    if (audio && audio->is_playing()) audio->stop();
}

void viento_desierto::preparar_arbustos() {
    engine::Node* arbustos = get_node_or_null("../../Arbustos");
    if (!arbustos) return;
    auto shader = engine::Shader::load(engine::Package::path(SHADER_ARBUSTOS));
    // One swaying material per source material, shared as the source was.
    std::map<const engine::Material*, std::shared_ptr<engine::ShaderMaterial>> propios;
    recorrer(arbustos, [&](engine::MeshInstance3D* malla) {
        // A source replaced by a merged mesh keeps its own look.
        if (!malla->is_visible() || malla->has_meta("fusion_original") || !malla->get_mesh()) return;
        const int superficies = malla->get_mesh()->get_surface_count();
        std::vector<std::shared_ptr<engine::Material>> activos;
        bool alguno = false;
        for (int s = 0; s < superficies; ++s) {
            auto activo = malla->get_active_material(s);
            if (auto estandar = std::dynamic_pointer_cast<engine::StandardMaterial3D>(activo)) {
                // The lookup adds an empty entry for a source not met before, which is filled just
                // below. A later mesh with the same source reuses it and adds nothing to
                // materiales_arbustos.
                auto& propio = propios[estandar.get()];
                if (!propio) {
                    propio = std::make_shared<engine::ShaderMaterial>();
                    propio->set_shader(shader);
                    propio->set_shader_parameter("color_base", estandar->albedo_color.get());
                    if (estandar->vertex_color_use_as_albedo) propio->set_shader_parameter("color_vertices", true);
                    materiales_arbustos.push_back(propio);
                }
                activo = propio;
                alguno = true;
            }
            // Surfaces with another kind of material keep it, so activos holds one entry per
            // surface and its indices match the loop below.
            activos.push_back(activo);
        }
        if (!alguno) return;
        // An override for the whole mesh would cover the per-surface materials set next. The
        // materials in use were already read into activos.
        malla->material_override = nullptr;
        for (int s = 0; s < superficies; ++s) malla->set_surface_override_material(s, activos[s]);
        // Swaying can carry the leaves past the mesh's resting bounds; the margin keeps a shrub at
        // the screen's edge from vanishing.
        malla->extra_cull_margin = MARGEN_ARBUSTOS;
        malla->add_to_group(p::GRUPO_REPETICION);
    });
}

void viento_desierto::process(double delta) {
    const p::Estado e = p::estado(this);
    if (!e.activo || !polvo) return;
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    const double fuerza = p::unidad(intensidad);
    hora_desierto* control = p::controlador(this);
    if (!e.pausado) {
        tiempo += delta;
        // The cycle is summed step by step, so a change of strength alters its speed without a
        // jump in phase. A full turn takes 40 seconds in calm air and about 5.7 at full strength.
        ciclo = p::envolver(ciclo + delta * (0.025 + 0.15 * fuerza), 1.0);
        const engine::Vector2 paso = direccion * ((0.7 + 4.2 * fuerza) * delta);
        desplazamiento = engine::Vector2(p::envolver(desplazamiento.x + paso.x, PERIODO_DESPLAZAMIENTO),
                                         p::envolver(desplazamiento.y + paso.y, PERIODO_DESPLAZAMIENTO));
    }
    // When the wind drops, ultimo is still above the threshold for one more frame, so the
    // materials receive the calm strength before frames are skipped. The sound is updated for as
    // long as it plays.
    if (fuerza <= p::UMBRAL && ultimo <= p::UMBRAL && !(audio && audio->is_playing())) return;
    // Humidity holds down only the dust: at strength 0.8 and humidity 0.5 the dust gets 0.4, while
    // shrubs and sound keep 0.8.
    const double polvo_fuerza = fuerza * (1.0 - p::humedad(this));
    polvo->set_visible(polvo_fuerza > p::UMBRAL);
    if (fuerza > p::UMBRAL || ultimo > p::UMBRAL)
        enviar(fuerza, polvo_fuerza, tiempo, ciclo, desplazamiento, p::luz_dia(control));
    ultimo = fuerza;
    if (audio) audio->actualizar(fuerza, delta, ganancia(control ? control->fuerza_arena() : 0.0));
}

void viento_desierto::enviar(double fuerza, double polvo_fuerza, double t, double c, const engine::Vector2& d,
                             double dia) {
    for (const auto& material : materiales_arbustos) {
        material->set_shader_parameter("tiempo_viento", t);
        material->set_shader_parameter("intensidad_viento", fuerza);
        material->set_shader_parameter("direccion_viento", direccion);
    }
    polvo->material->set_shader_parameter("tiempo_viento", t);
    polvo->material->set_shader_parameter("ciclo_viento", c);
    polvo->material->set_shader_parameter("intensidad_viento", polvo_fuerza);
    polvo->material->set_shader_parameter("direccion_viento", direccion);
    polvo->material->set_shader_parameter("desplazamiento_viento", d);
    polvo->material->set_shader_parameter("luz_dia", dia);
}

