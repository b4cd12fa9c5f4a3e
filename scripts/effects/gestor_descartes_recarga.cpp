/*
 * Throws spent casings and dropped magazines from a character's weapon as separate pieces that
 * outlive the reload. obtener() finds or makes one manager beside the model, under the same
 * parent, so pieces do not follow the model's movement. Both ejection methods read the source's
 * world placement, pick random velocities along the actor's axes, find the floor with a ray and
 * hand everything to a pieza_descartada. The manager watches the actor and removes itself, with
 * its pieces, once the actor is gone.
 */
#include "scripts/effects/gestor_descartes_recarga.h"

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_tree.h"
#include "scripts/effects/arma_caida.h"
#include "scripts/effects/pieza_descartada.h"

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;
namespace m = engine::math;

namespace {
constexpr uint32_t CAPA_SUELO = 1u;
// Normalized so that a scaled model does not throw its pieces faster.
Vector3 eje_x(const Basis& b) { return b.x.normalized(); }
}  // namespace

gestor_descartes_recarga::gestor_descartes_recarga() : engine::Node3D(NOMBRE) {}
gestor_descartes_recarga::~gestor_descartes_recarga() = default;

gestor_descartes_recarga* gestor_descartes_recarga::obtener(engine::Node3D* modelo) {
    if (!modelo) return nullptr;
    engine::Node* padre = modelo->get_parent();
    if (!padre) return nullptr;
    auto* gestor = dynamic_cast<gestor_descartes_recarga*>(padre->get_node_or_null(NOMBRE));
    // A manager already queued for deletion would take new pieces with it, so a fresh one is made.
    if (!gestor || gestor->is_queued_for_deletion()) {
        gestor = padre->add_child<gestor_descartes_recarga>();
        // A manager on its way out keeps the name until the end of the frame.
        gestor->set_name(NOMBRE);
    }
    // Set on reuse as well, so the axes, floor fallback and lifetime follow the model of the
    // latest call.
    gestor->actor = modelo;
    return gestor;
}

void gestor_descartes_recarga::ready() {
    rng.randomize();
    set_process_mode(engine::ProcessMode::Pausable);
}

void gestor_descartes_recarga::process(double) {
    // The reference turns null when the model is destroyed; the second test avoids queuing the
    // deletion twice.
    if (!actor && !is_queued_for_deletion()) queue_free();
}

std::shared_ptr<engine::Shader> gestor_descartes_recarga::sombreador(const std::string& ruta) {
    auto it = sombreadores_.find(ruta);
    if (it != sombreadores_.end()) return it->second;
    std::shared_ptr<engine::Shader> s = engine::Shader::load(ruta);
    // Whatever load() returns is stored, a null result included, so each path is loaded once per
    // manager.
    sombreadores_[ruta] = s;
    return s;
}

double gestor_descartes_recarga::_altura_suelo(const Vector3& origen) const {
    engine::Node3D* a = actor.get();
    // Without a physics world, a finite origin or a hit, the actor's own height stands in for the
    // floor, or 0 when there is no actor.
    const double sin_suelo = a ? a->get_global_position().y : 0.0;
    engine::PhysicsWorld* mundo = engine::PhysicsWorld::of(get_tree());
    if (!mundo || !origen.is_finite()) return sin_suelo;
    engine::RayQuery consulta;
    // The ray starts a little above the origin so that a piece at or just under floor level still
    // finds it. An origin at height 1.2 is searched from 1.55 down to -2.2.
    consulta.from = origen + Vector3(0, 0.35, 0);
    consulta.to = origen - Vector3(0, 3.4, 0);
    consulta.collision_mask = CAPA_SUELO;
    // The actor's own bodies are excluded, or the ray could stop on the character and report that
    // as floor.
    if (a)
        for (auto* cuerpo : a->find_children_of_type<engine::CollisionObject3D>("*", true))
            consulta.exclude.push_back(cuerpo->get_body_id());
    auto golpe = mundo->cast_ray(consulta);
    return golpe ? golpe->position.y : sin_suelo;
}

void gestor_descartes_recarga::expulsar_casquillos(engine::Node3D* tambor, int lado) {
    engine::Node3D* a = actor.get();
    if (!tambor || !a) return;
    // Built on the first ejection and then shared by all casings of this manager, so later reloads
    // create no new mesh or material.
    if (!_malla_casquillo) {
        auto cilindro = std::make_shared<engine::CylinderMesh>();
        cilindro->set_top_radius(0.0065);
        cilindro->set_bottom_radius(0.0065);
        cilindro->set_height(0.028);
        cilindro->set_radial_segments(6);
        cilindro->set_rings(1);
        _malla_casquillo = cilindro;
        auto laton = std::make_shared<engine::StandardMaterial3D>();
        laton->albedo_color = engine::Color(0.7, 0.49, 0.15);
        laton->metallic = 0.86;
        laton->roughness = 0.28;
        _material_casquillo = laton;
    }
    const Transform3D b = tambor->get_global_transform();
    // One ray from the drum's centre serves the whole batch; the casings start only centimetres
    // apart.
    const double piso = _altura_suelo(b.origin);
    const Basis ejes = a->get_global_basis();
    const Vector3 x = eje_x(ejes), y = ejes.y.normalized(), frente = -ejes.z.normalized();
    for (int i = 0; i < CANTIDAD_CASQUILLOS; ++i) {
        // Casings are spaced evenly around the circle, each shifted by up to 0.35 radians, so they
        // look irregular without bunching up.
        const double angulo = m::TAU * i / CANTIDAD_CASQUILLOS + rng.randf_range(-0.35, 0.35);
        const double radio = rng.randf_range(0.008, 0.022);
        const double alto = rng.randf_range(-0.01, 0.014);
        const double radio_z = rng.randf_range(0.008, 0.022);
        const Vector3 desplazamiento(std::cos(angulo) * radio, alto, std::sin(angulo) * radio_z);
        const Vector3 euler(rng.randf_range(-m::PI, m::PI), rng.randf_range(-m::PI, m::PI),
                            rng.randf_range(-m::PI, m::PI));
        // The drum's scale is removed before the random turn is applied, so the pieces get a pure
        // rotation.
        const Basis giro_inicial = b.basis.orthonormalized() * Basis(engine::Quaternion::from_euler(euler));
        // The offset is in the drum's local space, so the ring of casings follows the drum's tilt
        // and scale.
        const Vector3 inicio = b.xform(desplazamiento);

        // The sign of lado chooses the side: 1 throws along the actor's x axis and -1 against it.
        // The upward and forward parts stay positive either way.
        const Vector3 v = x * (lado * rng.randf_range(0.65, 1.25)) + y * rng.randf_range(0.7, 1.25) +
                          frente * rng.randf_range(0.03, 0.22);
        const Vector3 w(rng.randf_range(-14.0, 14.0), rng.randf_range(-14.0, 14.0), rng.randf_range(-14.0, 14.0));

        auto* pieza = add_child<pieza_descartada>("CasquilloDescartado");
        // The world placement is set after the piece has its parent, because the local transform
        // is derived from it.
        pieza->set_global_transform(Transform3D(giro_inicial, inicio));
        auto casquillo = std::make_unique<engine::MeshInstance3D>("Casquillo");
        casquillo->set_mesh(_malla_casquillo);
        casquillo->material_override = _material_casquillo;
        casquillo->cast_shadow = engine::ShadowCasting::Off;
        // Ownership of the casing mesh passes to the piece here.
        pieza->iniciar(std::move(casquillo), v, w, piso, MAX_REBOTES_CASQUILLO, "casquillo");
    }
}

void gestor_descartes_recarga::soltar_cargador(engine::Node3D* fuente, int lado) {
    engine::Node3D* a = actor.get();
    if (!fuente || !a) return;
    const Transform3D origen = fuente->get_global_transform();
    std::unique_ptr<engine::Node3D> copia = caida_arma::copiar(fuente);
    // Returning before the source is hidden leaves the magazine on the weapon when no copy can be
    // made.
    if (!copia) return;
    copia->set_name("CargadorDescartado");
    // The copy takes over the source's visibility, so it is shown explicitly in case the source
    // was already hidden.
    copia->set_visible(true);
    // The piece carries the world placement, so the copy has to sit at its origin.
    copia->set_transform(Transform3D());
    fuente->hide();

    auto* pieza = add_child<pieza_descartada>("CargadorDescartado");
    pieza->set_global_transform(origen);
    const Basis ejes = a->get_global_basis();
    const Vector3 x = eje_x(ejes), y = ejes.y.normalized(), frente = -ejes.z.normalized();
    // Slower than the casings in every direction and with less spin, so the magazine drops close
    // to the actor rather than flying off.
    const Vector3 v = x * (lado * rng.randf_range(0.1, 0.22)) + y * rng.randf_range(0.24, 0.42) +
                      frente * rng.randf_range(0.03, 0.14);
    const Vector3 w(rng.randf_range(-6.0, 6.0), rng.randf_range(-6.0, 6.0), rng.randf_range(-6.0, 6.0));
    pieza->iniciar(std::move(copia), v, w, _altura_suelo(origen.origin), MAX_REBOTES_CARGADOR, "cargador");
}
