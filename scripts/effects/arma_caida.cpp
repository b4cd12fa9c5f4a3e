/*
 * Drops a weapon copy in two phases: free fall with tumbling until its lowest corner meets the
 * floor, then a short blend into a lying orientation. The namespace functions hold the motion and
 * keep no state; the caller's fields are passed by reference through Caida, which lets another
 * kind of drop reuse them. start() builds the node, and each physics step then calls paso() until
 * settling ends. Floor contact is judged from the bounding boxes of the visible meshes, not by
 * collision.
 */
#include "scripts/effects/arma_caida.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/characters/copia_nodos.h"

using engine::Basis;
using engine::Vector3;
namespace m = engine::math;

namespace caida_arma {

namespace {
void quitar_grupos(engine::Node* n) {
    // A separate list is walked because the loop removes entries from the node's own groups.
    const std::vector<std::string> grupos = n->get_groups();
    for (const std::string& g : grupos) n->remove_from_group(g);
    for (engine::Node* hijo : n->get_children()) quitar_grupos(hijo);
}

// Visibility is tested through the ancestors too, so a mesh under a hidden parent is left out. The
// result is a snapshot: meshes shown later are not added.
void recoger(engine::Node* n, std::vector<engine::ObjectRef<engine::MeshInstance3D>>& out) {
    if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(n); malla && malla->is_visible_in_tree())
        out.emplace_back(malla);
    for (engine::Node* hijo : n->get_children()) recoger(hijo, out);
}
}  // namespace

std::unique_ptr<engine::Node3D> copiar(const engine::Node3D* fuente) {
    std::unique_ptr<engine::Node> copia = copiar_nodos(fuente);
    if (!copia || !dynamic_cast<engine::Node3D*>(copia.get())) return nullptr;
    quitar_grupos(copia.get());
    // The type was checked above while the copy was still owned, so the early return frees it and
    // the release here cannot lose it.
    return std::unique_ptr<engine::Node3D>(static_cast<engine::Node3D*>(copia.release()));
}

// Has to run before mallas_visibles(), or the muzzle flash would count as part of the weapon's
// lowest point.
void ocultar_llamarada(engine::Node* copia) {
    if (!copia) return;
    if (auto* llama = dynamic_cast<engine::Node3D*>(copia->get_node_or_null("SalidaProyectil/LlamaradaDisparo")))
        llama->hide();
}

std::vector<engine::ObjectRef<engine::MeshInstance3D>> mallas_visibles(engine::Node* copia) {
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> out;
    if (copia) recoger(copia, out);
    return out;
}

double punto_mas_bajo(const std::vector<engine::ObjectRef<engine::MeshInstance3D>>& mallas) {
    double bajo = std::numeric_limits<double>::infinity();
    for (const auto& ref : mallas) {
        // References to meshes that have since been destroyed yield null and are skipped.
        const engine::MeshInstance3D* malla = ref.get();
        if (!malla) continue;
        const engine::AABB caja = malla->get_aabb();
        const engine::Transform3D& g = malla->get_global_transform();
        // The three low bits of i choose the far side on x, y and z: i = 5 is the corner with x
        // and z extended. All eight are needed because a rotated box can have any of them lowest.
        for (int i = 0; i < 8; ++i) {
            const Vector3 esquina(caja.position.x + ((i & 1) ? caja.size.x : 0.0),
                                  caja.position.y + ((i & 2) ? caja.size.y : 0.0),
                                  caja.position.z + ((i & 4) ? caja.size.z : 0.0));
            bajo = std::min(bajo, g.xform(esquina).y);
        }
    }
    return bajo;
}

void apoyar(engine::Node3D* arma, const std::vector<engine::ObjectRef<engine::MeshInstance3D>>& mallas,
            double floor_y) {
    const double bajo = punto_mas_bajo(mallas);
    // An infinite height means there was no mesh to measure, and shifting by it would ruin the
    // transform.
    if (!arma || !std::isfinite(bajo)) return;
    arma->global_translate(Vector3(0.0, floor_y + HOLGURA_SUELO - bajo, 0.0));
}

Basis orientacion_reposo(const Vector3& adelante, const Vector3& respaldo, double giro) {
    Vector3 f(adelante.x, 0.0, adelante.z);
    // The limit applies to the squared length, so the fallback takes over when the level part is
    // shorter than about 0.03.
    if (f.length_squared() < 0.001) f = respaldo;
    return Basis::looking_at(f, Vector3(0.0, 1.0, 0.0)).rotated_local(Vector3(0.0, 0.0, -1.0), giro);
}

void paso(engine::Node3D* arma, const Caida& c, double delta) {
    if (!arma) return;
    // Once grounded, velocity and spin no longer matter; only the orientation and the resulting
    // height change.
    if (c.grounded) {
        c.settle = std::min(TIEMPO_ASENTADO, c.settle + delta);
        // Halfway, at settle = 0.1, the weight is 0.5; the curve starts and ends with no angular
        // jerk against the resting pose.
        const double w = m::smoothstep(0.0, TIEMPO_ASENTADO, c.settle);
        const engine::Quaternion q =
            c.contact.get_rotation_quaternion().slerp(c.resting.get_rotation_quaternion(), w);
        // The quaternions carry no scale, so the weapon's current one is saved and put back.
        const Vector3 escala = arma->get_global_basis().get_scale();
        arma->set_global_basis(Basis(q).scaled_local(escala));
        // Turning moves the lowest corner, so the weapon is set on the floor again after each
        // blend step.
        apoyar(arma, c.meshes, c.floor_y);
        return;
    }
    // Velocity is updated before position, so the first step already includes gravity.
    c.velocity.y -= GRAVEDAD * delta;
    arma->global_translate(c.velocity * delta);
    arma->rotate(Vector3(1.0, 0.0, 0.0), c.spin_x * delta);
    arma->rotate(Vector3(0.0, 0.0, 1.0), c.spin_z * delta);
    const double bajo = punto_mas_bajo(c.meshes);
    if (std::isfinite(bajo) && bajo < c.floor_y + HOLGURA_SUELO) {
        // A fast step may end below the floor; the weapon is lifted out in the same step, before
        // it can be drawn there.
        arma->global_translate(Vector3(0.0, c.floor_y + HOLGURA_SUELO - bajo, 0.0));
        c.grounded = true;
        // The blend starts from the orientation at impact, with scale removed so that a clean
        // rotation can be extracted.
        c.contact = arma->get_global_basis().orthonormalized();
    }
}

}  // namespace caida_arma

arma_caida::arma_caida() : engine::Node3D("PistolaIzquierdaCaida") {}

arma_caida::~arma_caida() { invalidate_handles(); }

arma_caida* arma_caida::start(std::unique_ptr<arma_caida> nodo, engine::Node3D* source, engine::Node* parent,
                              const Vector3& push, double floor_height) {
    if (!nodo || !source || !parent) return nullptr;
    // The placement is read first and applied to the new node later, once it has its parent. The
    // copy inside gets an identity transform, otherwise the source's local offset would be applied
    // twice.
    const engine::Transform3D colocacion = source->get_global_transform();
    arma_caida* self = parent->add_child(std::move(nodo));
    if (std::unique_ptr<engine::Node3D> copia = caida_arma::copiar(source)) {
        copia->set_transform(engine::Transform3D());
        copia->show();
        self->add_child(std::move(copia));
    }
    self->set_global_transform(colocacion);
    // Child 0 is the copy when one was made. Without a copy the mesh list stays empty and no floor
    // contact can be found.
    caida_arma::ocultar_llamarada(self->get_child_count() > 0 ? self->get_child(0) : nullptr);
    self->meshes = caida_arma::mallas_visibles(self);
    self->floor_y = floor_height;
    self->velocity = push;
    // The weapon's front is its negative z; the quarter turn about that axis lays it on its side.
    self->resting = caida_arma::orientacion_reposo(-colocacion.basis.z, Vector3(0.0, 0.0, -1.0), -m::PI / 2.0);
    source->hide();
    return self;
}

double arma_caida::lowest() const { return caida_arma::punto_mas_bajo(meshes); }

void arma_caida::support_on_floor() { caida_arma::apoyar(this, meshes, floor_y); }

void arma_caida::physics_process(double delta) {
    caida_arma::paso(this, {velocity, floor_y, grounded, settle, contact, resting, meshes, GIRO_X, GIRO_Z}, delta);
    // Once lying still it needs no more steps.
    if (settle >= caida_arma::TIEMPO_ASENTADO) set_physics_process(false);
}
