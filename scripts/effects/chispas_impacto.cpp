/*
 * Builds a short burst of spark boxes, plus a flash sphere for strengths above 1, and animates it
 * by hand until it frees itself. crear() attaches the node and then calls start(), which fixes the
 * lifetime, materials and random velocities. Each physics step advances one clock that drives
 * fading, shrinking and removal, while every spark keeps its own velocity. Meshes are shared
 * between bursts, but materials belong to one burst, because their colours change as it ages.
 */
#include "scripts/effects/chispas_impacto.h"

#include <cmath>
#include <map>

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
// Alpha transparency is required for the fade, which works by lowering the albedo's alpha.
std::shared_ptr<engine::StandardMaterial3D> material_sin_luz(const Color& albedo) {
    auto mat = std::make_shared<engine::StandardMaterial3D>();
    mat->unshaded = true;
    mat->transparency = engine::StandardMaterial3D::Transparency::Alpha;
    mat->albedo_color = albedo;
    mat->disable_shadows = true;
    return mat;
}

// Bursts of one strength share their meshes, so the sparks of a volley's
// bursts draw together. Strengths are few (one per kind of target); past a
// handful a burst builds its own.
template <class Malla>
std::shared_ptr<Malla> malla_de(double strength, void (*formar)(Malla&, double)) {
    // Each mesh type gets its own map, so a sphere and a box of equal strength never clash. The
    // map keeps its meshes alive for the rest of the program, and a stored mesh must not be
    // altered for a single burst, since others may be using it.
    static std::map<double, std::shared_ptr<Malla>> mallas;
    if (auto it = mallas.find(strength); it != mallas.end()) return it->second;
    auto m = std::make_shared<Malla>();
    formar(*m, strength);
    // The ninth distinct strength and later ones are built but not stored, which bounds the map at
    // 8 entries.
    if (mallas.size() < 8) mallas.emplace(strength, m);
    return m;
}

void formar_destello(engine::SphereMesh& esfera, double strength) {
    esfera.set_radius(0.07 * strength);
    // Height is twice the radius, which keeps the flash round.
    esfera.set_height(0.14 * strength);
    esfera.set_radial_segments(12);
    esfera.set_rings(6);
}

// The long side lies on z, the axis that looking_at() aligns with the flight direction.
void formar_chispa(engine::BoxMesh& caja, double strength) { caja.set_size(Vector3(0.012, 0.012, 0.065) * strength); }
}  // namespace

chispas_impacto::chispas_impacto() : engine::Node3D("ChispasImpacto") {}

chispas_impacto* chispas_impacto::crear(engine::Node* parent, const Vector3& point, const Vector3& normal,
                                        double strength) {
    if (!parent) return nullptr;
    auto* burst = parent->add_child<chispas_impacto>();
    burst->start(parent, point, normal, strength);
    return burst;
}

// The point is used as a position local to the parent, so it must be given in the parent's frame.
void chispas_impacto::start(engine::Node* parent, const Vector3& point, const Vector3& normal, double strength) {
    lifetime = strength > 1.0 ? 0.45 : DURATION;
    // Lifted slightly along the normal so that the burst does not start inside the surface.
    set_position(point + normal * 0.015);
    add_to_group("chispas_impacto");
    material = material_sin_luz(Color(1.0, 0.65, 0.12));
    material->emission_enabled = true;
    material->emission = Color(1.0, 0.35, 0.02);
    material->emission_energy_multiplier = 2.0;
    engine::RandomNumberGenerator rng;
    if (strength > 1.0) {
        auto* f = add_child<engine::MeshInstance3D>("Destello");
        f->set_mesh(malla_de<engine::SphereMesh>(strength, formar_destello));
        flash_material = material_sin_luz(Color(1.0, 0.95, 0.65));
        f->material_override = flash_material;
        f->cast_shadow = engine::ShadowCasting::Off;
        flash = f;
    }
    // Rounded up: strength 1 gives 10 sparks, 1.25 gives 13.
    const int cuantas = static_cast<int>(std::ceil(10.0 * strength));
    const std::shared_ptr<engine::BoxMesh> caja = malla_de<engine::BoxMesh>(strength, formar_chispa);
    for (int i = 0; i < cuantas; ++i) {
        auto* s = add_child<engine::MeshInstance3D>("Chispa");
        s->set_mesh(caja);
        s->material_override = material;
        s->cast_shadow = engine::ShadowCasting::Off;
        // The vertical part is always positive, which tilts the spray upward, while x and z
        // scatter evenly to both sides.
        const Vector3 azar(rng.randf_range(-0.7, 0.7), rng.randf_range(0.15, 0.9), rng.randf_range(-0.7, 0.7));
        Vector3 dir = (normal + azar).normalized();
        const double rapidez = rng.randf_range(1.2, 2.8);
        sparks.push_back({engine::ObjectRef<engine::MeshInstance3D>(s), dir * rapidez});
    }
}

void chispas_impacto::physics_process(double delta) {
    elapsed += delta;
    // Age as a fraction of the lifetime, capped at 1 so that a long last step cannot push colours
    // or scales past their end values.
    const double t = m::clamp(elapsed / lifetime, 0.0, 1.0);
    if (auto* f = flash.get()) {
        // The flash has its own, shorter clock of 0.09 seconds. At 0.045 its scale is 0.675 and
        // its alpha 0.5.
        const double k = m::clamp(elapsed / 0.09, 0.0, 1.0);
        f->set_visible(k < 1.0);
        f->set_scale(Vector3(1, 1, 1) * m::lerp(1.0, 0.35, k));
        if (flash_material) flash_material->albedo_color = Color(1.0, 0.95, 0.65, 1.0 - k);
    }
    // All sparks of the burst use this material, so one write fades them together, from yellowish
    // orange to red.
    if (material) material->albedo_color = Color(1.0, m::lerp(0.8, 0.18, t), 0.035, 1.0 - t);
    for (Chispa& c : sparks) {
        engine::MeshInstance3D* s = c.mesh.get();
        if (!s) continue;
        c.velocity.y -= 5.0 * delta;
        s->set_position(s->get_position() + c.velocity * delta);
        // Shrinks to a fifth of full size: at half the lifetime the scale is 0.6.
        const double escala = m::lerp(1.0, 0.2, t);
        if (c.velocity.length_squared() > 0.001) {
            // Looking along the velocity in the burst's (unrotated) frame.
            const Vector3 v = c.velocity.normalized();
            // A nearly vertical velocity would be parallel to the usual up vector and leave the
            // orientation undefined, so x serves as up instead. The new basis replaces the old
            // one, scale included, so shrinking does not accumulate.
            s->set_basis(engine::Basis::looking_at(v, std::fabs(v.y) > 0.99 ? Vector3(1, 0, 0) : Vector3(0, 1, 0))
                             .scaled_local(Vector3(escala, escala, escala)));
        } else {
            // Almost at rest there is no reliable direction, so the last orientation is kept and
            // only the size changes.
            s->set_scale(Vector3(escala, escala, escala));
        }
    }
    // Removing the node also removes the sparks and flash, which are its children.
    if (elapsed >= lifetime) queue_free();
}
