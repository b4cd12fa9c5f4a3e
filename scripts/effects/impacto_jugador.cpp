/*
 * Shows the mark of one blow: flat rings that grow and fade where it lands, with a bright core and
 * seven sparks added for plasma. crear() hangs the node under the parent and iniciar() builds its
 * children and materials once; after that physics_process() adds up time and passes it to
 * aplicar() as a fraction from 0 to 1. aplicar() works out sizes, places and alphas from that
 * fraction, carrying nothing from step to step but a cached heading. Meshes are shared by all
 * marks, while materials belong to one mark because their alpha changes.
 */
#include "scripts/effects/impacto_jugador.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

#include "engine/core/random.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"

using engine::Color;
using engine::Vector3;
namespace m = engine::math;

namespace {
const Color COLOR_CONTACTO(1.0, 0.86, 0.6);
const Color COLOR_PLASMA(0.22, 0.72, 1.0);
const Color COLOR_NUCLEO(0.78, 0.94, 1.0);
// Every mark draws the same three shapes: each built once (one per lambda
// type) and shared, so a hit makes no mesh of its own; nothing changes them.
template <class Malla, class Formar>
const std::shared_ptr<Malla>& compartida(Formar formar) {
    static const std::shared_ptr<Malla> malla = [&] {
        auto m = std::make_shared<Malla>();
        formar(*m);
        return m;
    }();
    return malla;
}

const std::shared_ptr<engine::TorusMesh>& toro_anillo() {
    return compartida<engine::TorusMesh>([](engine::TorusMesh& t) {
        t.set_inner_radius(0.46);
        t.set_outer_radius(0.5);
        t.set_rings(20);
        t.set_ring_segments(6);
    });
}

const std::shared_ptr<engine::SphereMesh>& esfera_nucleo() {
    return compartida<engine::SphereMesh>([](engine::SphereMesh& e) {
        e.set_radius(0.08);
        e.set_height(0.16);
        e.set_radial_segments(12);
        e.set_rings(6);
    });
}

const std::shared_ptr<engine::BoxMesh>& caja_fragmento() {
    return compartida<engine::BoxMesh>([](engine::BoxMesh& c) { c.set_size(Vector3(0.015, 0.015, 0.1)); });
}
}  // namespace

impacto_jugador::impacto_jugador() : engine::Node3D("ImpactoJugador") {}

impacto_jugador* impacto_jugador::crear(engine::Node* padre, const Vector3& punto, const Vector3& normal,
                                        bool es_plasma) {
    if (!padre) return nullptr;
    auto* marca = padre->add_child<impacto_jugador>();
    marca->iniciar(padre, punto, normal, es_plasma);
    return marca;
}

// Reads `plasma` for the glow strength, so that member must be set before the first call.
std::shared_ptr<engine::StandardMaterial3D> impacto_jugador::crear_material(const Color& color) const {
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->transparency = engine::StandardMaterial3D::Transparency::Alpha;
    mat->albedo_color = color;
    mat->emission_enabled = true;
    mat->emission = color;
    mat->emission_energy_multiplier = plasma ? 1.3 : 0.35;
    mat->disable_shadows = true;
    return mat;
}

void impacto_jugador::iniciar(engine::Node* padre, const Vector3& punto, const Vector3& normal, bool es_plasma) {
    set_position(punto);
    // A normal shorter than about 0.032 (squared length 0.001) or not finite has no usable
    // direction and becomes -z; a NaN fails the first comparison and ends there too.
    Vector3 d = normal.length_squared() > 0.001 && normal.is_finite() ? normal.normalized() : Vector3(0, 0, -1);
    // looking_at() needs an up vector that isn't parallel to the direction. For a normal of (0, 1,
    // 0) the dot product is 1, so x stands in for y.
    const Vector3 arriba = std::fabs(d.dot(Vector3(0, 1, 0))) > 0.95 ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    set_basis(engine::Basis::looking_at(d, arriba));
    plasma = es_plasma;
    duracion = plasma ? 0.4 : 0.55;
    add_to_group("impactos_jugador");
    add_to_group("visuales_repeticion");
    const Color color = plasma ? COLOR_PLASMA : COLOR_CONTACTO;
    const int cuantos = plasma ? 2 : 3;
    for (int i = 0; i < cuantos; ++i) {
        auto* anillo = add_child<engine::MeshInstance3D>("Anillo");
        anillo->set_mesh(toro_anillo());
        // One material per ring, because the rings start at different times and so differ in alpha
        // within the same step.
        auto mat = crear_material(color);
        anillo->material_override = mat;
        anillo->cast_shadow = engine::ShadowCasting::Off;
        materiales_anillo_.push_back(mat);
        anillos.emplace_back(anillo);
    }
    if (plasma) {
        material_nucleo_ = crear_material(COLOR_NUCLEO);
        auto* n = add_child<engine::MeshInstance3D>("Nucleo");
        n->set_mesh(esfera_nucleo());
        n->material_override = material_nucleo_;
        n->cast_shadow = engine::ShadowCasting::Off;
        nucleo = n;
        engine::RandomNumberGenerator rng;
        for (int i = 0; i < 7; ++i) {
            // Sparks fan out evenly around local z, about 51 degrees apart, and lean towards -z by
            // the negative r1. r2 scales the whole vector, so lean and speed vary independently.
            const double a = m::TAU * i / 7.0;
            const double r1 = rng.randf_range(-0.8, -0.2);
            const double r2 = rng.randf_range(0.8, 1.5);
            auto* f = add_child<engine::MeshInstance3D>("Fragmento");
            f->set_mesh(caja_fragmento());
            // The sparks share the core's material, so the alpha written for the core in aplicar()
            // fades them as well.
            f->material_override = material_nucleo_;
            f->cast_shadow = engine::ShadowCasting::Off;
            fragmentos.push_back({engine::ObjectRef<engine::MeshInstance3D>(f),
                                  Vector3(std::cos(a), std::sin(a), r1) * r2});
        }
    }
    // Sets the starting look at once; otherwise the rings would keep their full mesh size until
    // the first physics step.
    aplicar(0.0);
}

namespace {
// Compares bit patterns, so a NaN equals itself and doesn't force a new heading at each step,
// while 0.0 and -0.0 count as different.
bool mismos_bits(const Vector3& a, const Vector3& b) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}
}  // namespace

void impacto_jugador::aplicar(double t) {
    const double factor = plasma ? 1.0 : 0.5;
    for (size_t i = 0; i < anillos.size(); ++i) {
        engine::MeshInstance3D* anillo = anillos[i].get();
        if (!anillo) continue;
        // Ring i starts 0.13 * i into the effect and fits its whole growth into the rest. Ring 2
        // of a plain hit starts at 0.26; at t = 0.63 its p is 0.37 / 0.74 = 0.5, giving scale
        // 0.815 * 0.5 = 0.41 and alpha 0.3.
        const double ti = 0.13 * static_cast<double>(i);
        const double p = m::clamp((t - ti) / (1.0 - ti), 0.0, 1.0);
        anillo->set_visible(t >= ti && p < 1.0);
        const double escala = m::lerp(0.18, 1.45, p) * factor;
        // The torus lies across the normal: its axis turned onto the node's z.
        static const engine::Basis TUMBADO = engine::Basis::from_axis_angle(Vector3(1, 0, 0), m::PI / 2.0);
        anillo->set_basis(TUMBADO.scaled_local(Vector3(escala, escala, escala)));
        anillo->set_position(plasma ? Vector3(0, 0, -0.04 * p) : Vector3());
        if (i < materiales_anillo_.size()) materiales_anillo_[i]->albedo_color.edit().a = 0.6 * (1.0 - p);
    }
    if (engine::MeshInstance3D* n = nucleo.get()) {
        const double e = m::lerp(1.0, 2.8, t);
        n->set_scale(Vector3(e, e, e));
        if (material_nucleo_) material_nucleo_->albedo_color.edit().a = 0.9 * (1.0 - t) * (1.0 - t);
    }
    for (Fragmento& f : fragmentos) {
        engine::MeshInstance3D* nodo = f.nodo.get();
        if (!nodo) continue;
        // The place comes from the elapsed time, not from the last position, so no step error
        // builds up.
        nodo->set_position(f.velocidad * (t * duracion));
        // The minimum of 0.05 keeps the basis from collapsing to zero size at t = 1.
        const double e = std::max(0.05, 1.0 - t);
        const Vector3& d = f.velocidad;
        if (!f.orientado || !mismos_bits(d, f.orientado_de)) {
            const Vector3 v = d.normalized();
            f.orientacion = engine::Basis::looking_at(v, std::fabs(v.y) > 0.99 ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
            f.orientado_de = d;
            f.orientado = true;
        }
        nodo->set_basis(f.orientacion.scaled_local(Vector3(e, e, e)));
    }
}

void impacto_jugador::physics_process(double delta) {
    // A negative delta counts as zero, so the effect can't run backwards.
    transcurrido += std::max(0.0, delta);
    aplicar(m::clamp(transcurrido / duracion, 0.0, 1.0));
    if (transcurrido >= duracion) queue_free();
}
