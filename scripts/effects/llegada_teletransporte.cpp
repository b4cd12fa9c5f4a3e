/*
 * Plays the arrival of a spawned actor: it is frozen and taken out of its groups, its visible
 * surfaces get a reveal shader, and a beam with core and ring is drawn around it. iniciar() saves
 * what it changes in `grupos`, `materiales` and `modo_anterior`; avanzar(), run by the physics
 * step, derives the picture from the time passed; finalizar() puts the saved state back and frees
 * the effect. The effect must be in the tree before iniciar(), which works with global positions.
 * If the actor vanishes midway, the effect just frees itself.
 */
#include "scripts/effects/llegada_teletransporte.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/aabb.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_registry.h"
#include "scripts/audio/sonido_fx.h"

using engine::Vector3;
namespace m = engine::math;

namespace {

std::shared_ptr<engine::StandardMaterial3D> material_luz(const engine::Color& color) {
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->transparency = engine::StandardMaterial3D::Transparency::Alpha;
    mat->albedo_color = color;
    mat->disable_shadows = true;
    mat->cull_mode = engine::CullMode::Disabled;
    return mat;
}

engine::MeshInstance3D* malla_luz(engine::Node3D* padre, const char* nombre, std::shared_ptr<engine::Mesh> malla,
                                  std::shared_ptr<engine::StandardMaterial3D> mat) {
    auto* nodo = padre->add_child<engine::MeshInstance3D>(nombre);
    nodo->set_mesh(std::move(malla));
    nodo->material_override = std::move(mat);
    nodo->cast_shadow = engine::ShadowCasting::Off;
    return nodo;
}

// Unit height, so avanzar() can use the node's y scale directly as the beam's length.
std::shared_ptr<engine::CylinderMesh> columna(double radio) {
    auto c = std::make_shared<engine::CylinderMesh>();
    c->set_top_radius(radio);
    c->set_bottom_radius(radio);
    c->set_height(1.0);
    c->set_radial_segments(16);
    c->set_rings(1);
    return c;
}

// A hidden mesh is left out but its children are still searched; `nodo` itself is not added.
void mallas_visibles(engine::Node* nodo, std::vector<engine::MeshInstance3D*>& salida) {
    for (engine::Node* hijo : nodo->get_children()) {
        if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(hijo))
            if (malla->get_mesh() && malla->is_visible_in_tree()) salida.push_back(malla);
        mallas_visibles(hijo, salida);
    }
}

}  // namespace

llegada_teletransporte::llegada_teletransporte() : engine::Node3D("LlegadaTeletransporte") {}

llegada_teletransporte::~llegada_teletransporte() { invalidate_handles(); }

std::unique_ptr<llegada_teletransporte> llegada_teletransporte::crear() {
    if (engine::SceneRegistry::has(ESCENA)) {
        std::unique_ptr<engine::Node> nodo = engine::SceneRegistry::instantiate(ESCENA);
        // Ownership is released only after the cast succeeds. A registered scene with another root
        // type stays in `nodo`, is destroyed there, and a plain effect is built below instead.
        if (auto* efecto = dynamic_cast<llegada_teletransporte*>(nodo.get())) {
            (void)nodo.release();
            return std::unique_ptr<llegada_teletransporte>(efecto);
        }
    }
    return std::make_unique<llegada_teletransporte>();
}

// The radius is 35 % of the height, held between 0.35 and 1.6: a band of 2.4 gives 0.84, while one
// under 1.0 gets 0.35.
double llegada_teletransporte::radio_haz(double minimo, double maximo) {
    return m::clamp((maximo - minimo) * 0.35, 0.35, 1.6);
}

void llegada_teletransporte::iniciar(engine::Node* actor) {
    // An effect serves one actor once. A second run would save the frozen mode as the previous
    // one, and the actor would stay disabled.
    if (!actor || enemigo || terminado) return;
    add_to_group("teletransportes_repeticion");
    enemigo = actor;
    if (auto* a3 = dynamic_cast<engine::Node3D*>(actor)) set_global_position(a3->get_global_position());
    SonidoFX::reproducir(this, "teletransporte", get_global_position());

    modo_anterior = actor->get_process_mode();
    actor->set_process_mode(engine::ProcessMode::Disabled);
    actor->set_meta("materializando", true);
    // Walks a copy, since remove_from_group() changes the list being read. Groups starting with
    // `_` are left in place and so not recorded for the return.
    for (const std::string& g : std::vector<std::string>(actor->get_groups())) {
        if (!g.empty() && g[0] == '_') continue;
        grupos.push_back(g);
        actor->remove_from_group(g);
    }

    auto shader = engine::Shader::load(engine::Package::path(SHADER));
    minimo = std::numeric_limits<double>::infinity();
    maximo = -std::numeric_limits<double>::infinity();
    std::vector<engine::MeshInstance3D*> mallas;
    mallas_visibles(actor, mallas);
    for (engine::MeshInstance3D* malla : mallas) {
        const engine::AABB caja = malla->get_aabb();
        const engine::Transform3D& t = malla->get_global_transform();
        // All eight corners go to world space because a turned box can have any of them lowest or
        // highest.
        for (int i = 0; i < 8; ++i) {
            const double y = t.xform(caja.get_corner(i)).y;
            minimo = std::min(minimo, y);
            maximo = std::max(maximo, y);
        }
        const int superficies = malla->get_mesh()->get_surface_count();
        for (int s = 0; s < superficies; ++s) {
            // A material_override covers the surface materials, so when set its look is the one to
            // copy. Materials that aren't StandardMaterial3D pass no parameters on.
            std::shared_ptr<engine::Material> reemplazado =
                malla->material_override ? malla->material_override.ref() : malla->get_active_material(s);
            auto mat = std::make_shared<engine::ShaderMaterial>();
            mat->set_shader(shader);
            if (auto* estandar = dynamic_cast<engine::StandardMaterial3D*>(reemplazado.get())) {
                mat->set_shader_parameter("color_base", estandar->albedo_color.get());
                if (estandar->albedo_texture) mat->set_shader_parameter("textura", estandar->albedo_texture);
                mat->set_shader_parameter("metal", estandar->metallic);
                mat->set_shader_parameter("rugosidad", estandar->roughness);
                if (estandar->vertex_color_use_as_albedo) mat->set_shader_parameter("color_vertices", true);
            }
            // Saves the surface's own override and the mesh-wide one before either changes; the
            // latter is cleared only after the loop, so the entries of one mesh hold the same
            // value.
            materiales.push_back({malla, s, malla->get_surface_override_material(s), malla->material_override, mat});
            malla->set_surface_override_material(s, mat);
        }
        // Left set, it would cover the reveal materials just assigned.
        malla->material_override = nullptr;
    }
    if (mallas.empty() || !std::isfinite(minimo) || !std::isfinite(maximo)) {
        minimo = get_global_position().y;
        maximo = minimo + 2.0;
    }
    // The margins put the cut clear of the body at both ends: a body from 0 to 2 gives a band from
    // -0.15 to 2.25.
    minimo -= 0.15;
    maximo += 0.25;
    const double r = radio_haz(minimo, maximo);

    mat_haz_ = material_luz(engine::Color(0.04, 0.65, 1.0, 0.12));
    mat_nucleo_ = material_luz(engine::Color(0.6, 0.95, 1.0, 0.45));
    mat_anillo_ = material_luz(engine::Color(0.1, 0.85, 1.0, 0.8));
    haz = malla_luz(this, "Haz", columna(r), mat_haz_);
    nucleo = malla_luz(this, "Nucleo", columna(0.18 * r), mat_nucleo_);
    auto toro = std::make_shared<engine::TorusMesh>();
    toro->set_inner_radius(0.88 * r);
    toro->set_outer_radius(r);
    toro->set_rings(24);
    toro->set_ring_segments(6);
    anillo = malla_luz(this, "Anillo", toro, mat_anillo_);
    anillo->set_position(Vector3(0.0, 0.03, 0.0));
    avanzar(0.0);
}

void llegada_teletransporte::physics_process(double delta) { avanzar(delta); }

void llegada_teletransporte::avanzar(double delta) {
    if (terminado) return;
    if (!enemigo) {
        // The enemy was freed during its arrival: nothing left to restore.
        terminado = true;
        queue_free();
        return;
    }
    tiempo += delta;
    const double t = tiempo;
    // The beam comes down until 0.25 s, the reveal runs from 0.25 to 0.9 s, and the light fades
    // from 0.85 to 1.1 s. At 0.575 s the reveal is half done, and a band from -0.15 to 2.25 is cut
    // at 1.05.
    const double llegada = m::clamp(t / 0.25, 0.0, 1.0);
    const double progreso = m::smoothstep(0.25, 0.9, t);
    const double desvanecer = 1.0 - m::smoothstep(0.85, 1.1, t);
    for (Reemplazo& r : materiales) {
        r.mat->set_shader_parameter("altura_corte", minimo + (maximo - minimo) * progreso);
        r.mat->set_shader_parameter("avance", progreso);
    }
    const double alto = std::max(0.001, 10.0 * llegada);
    // The top stays at 10 while the lower end drops to 0: at llegada = 0.5 the beam is 5 long with
    // its centre at 7.5, so it spans 5 to 10.
    const Vector3 centro(0.0, 10.0 - 5.0 * llegada, 0.0);
    if (haz) {
        haz->set_scale(Vector3(1.0, alto, 1.0));
        haz->set_position(centro);
        mat_haz_->albedo_color.edit().a = 0.12 * desvanecer;
    }
    if (nucleo) {
        nucleo->set_scale(Vector3(1.0, alto, 1.0));
        nucleo->set_position(centro);
        mat_nucleo_->albedo_color.edit().a = 0.45 * desvanecer;
    }
    if (anillo) {
        const double s = 1.0 + 0.08 * std::sin(25.0 * t);
        anillo->set_scale(Vector3(s, s, s));
        mat_anillo_->albedo_color.edit().a = 0.8 * llegada * desvanecer;
    }
    if (t >= DURACION) finalizar();
}

void llegada_teletransporte::finalizar() {
    if (terminado) return;
    terminado = true;
    if (engine::Node* actor = enemigo.get()) {
        for (Reemplazo& r : materiales) {
            engine::MeshInstance3D* malla = r.mesh.get();
            // A mesh freed during the arrival leaves a null handle; the others are still restored.
            if (!malla) continue;
            malla->set_surface_override_material(r.superficie, r.original);
            malla->material_override = r.override;
        }
        actor->remove_meta("materializando");
        for (const std::string& g : grupos) actor->add_to_group(g);
        actor->set_process_mode(modo_anterior);
    }
    queue_free();
}
