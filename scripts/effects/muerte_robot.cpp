/*
 * Replaces a robot by loose pieces of its model that tip over as one, burst apart on the ground,
 * fade and vanish. capture() adds the effect beside the robot and copies each accepted mesh in its
 * current pose through crear_pieza(), center_pivot() and prepare_fade(), so the robot isn't needed
 * afterwards. physics_process() first turns the whole node with the pieces as its children;
 * impact() then hands them to the parent and each moves alone. Two caches shared by all instances
 * save repeated mesh analysis and recentring.
 */
#include "scripts/effects/muerte_robot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/aabb.h"
#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/skin.h"
#include "scripts/tests/enemigo_esfera.h"

using engine::Transform3D;
using engine::Vector3;

namespace {

// Class-wide caches keyed by the mesh's instance id, which is never handed
// out again: a mesh freed and another made at the same address can never
// share an entry. The weak handle and the version catch an entry whose mesh
// is gone or was edited since.
template <class Valor>
struct CacheMallas {
    // `uso` holds the clock value of the last hit or store, so the smallest one marks the entry
    // idle longest. `fuente` is weak so that the cache doesn't keep a source mesh alive.
    struct Entrada {
        std::weak_ptr<engine::Mesh> fuente;
        uint64_t version = 0;
        uint64_t uso = 0;
        Valor valor;
    };
    std::map<uint64_t, Entrada> entradas;
    uint64_t reloj = 0;

    // Returns null for a missing or outdated entry and drops the latter. The pointer is good until
    // its entry is erased or replaced, so copy the value before storing anything.
    const Valor* buscar(const std::shared_ptr<engine::Mesh>& malla) {
        auto it = entradas.find(malla->get_instance_id());
        if (it == entradas.end()) return nullptr;
        if (it->second.fuente.lock() != malla || it->second.version != malla->get_version()) {
            entradas.erase(it);
            return nullptr;
        }
        it->second.uso = ++reloj;
        return &it->second.valor;
    }

    // Makes room in two steps when full: entries of freed meshes go first, and the least recently
    // used one goes only if that wasn't enough.
    void guardar(const std::shared_ptr<engine::Mesh>& malla, Valor valor) {
        if (entradas.size() >= muerte_robot::LIMITE_CACHE) {
            for (auto it = entradas.begin(); it != entradas.end();)
                it = it->second.fuente.expired() ? entradas.erase(it) : std::next(it);
        }
        if (entradas.size() >= muerte_robot::LIMITE_CACHE) {
            auto viejo = std::min_element(entradas.begin(), entradas.end(),
                                          [](const auto& a, const auto& b) { return a.second.uso < b.second.uso; });
            entradas.erase(viejo);
        }
        entradas[malla->get_instance_id()] = Entrada{malla, malla->get_version(), ++reloj, std::move(valor)};
    }
};

// `centro` is the box centre in the source mesh's own space, needed to shift the node by what the
// vertices lost. The strong pointer lets later pieces with the same mesh share one centred copy.
struct Pivote {
    std::shared_ptr<engine::ArrayMesh> centrada;
    Vector3 centro;
};

// A stored -1 is a result too: it saves scanning a blended mesh again.
CacheMallas<int>& cache_rigidos() {
    static CacheMallas<int> cache;
    return cache;
}

CacheMallas<Pivote>& cache_pivotes() {
    static CacheMallas<Pivote> cache;
    return cache;
}

// Parents come before their children. This order becomes the order of `pieces` and thus of the
// random draws in impact().
void mallas_en_orden(engine::Node* nodo, std::vector<engine::MeshInstance3D*>& salida) {
    for (engine::Node* hijo : nodo->get_children()) {
        if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(hijo)) salida.push_back(malla);
        mallas_en_orden(hijo, salida);
    }
}

bool marcado(const engine::Node* n, const char* clave) { return n->get_meta(clave, false).as_bool(); }

// The current pose baked into skeleton space.
std::shared_ptr<engine::ArrayMesh> freeze_mesh(const engine::MeshInstance3D& fuente,
                                               const std::vector<Transform3D>& binds) {
    const auto& malla = fuente.get_mesh();
    auto horneada = std::make_shared<engine::ArrayMesh>();
    const Transform3D identidad;
    for (int s = 0; s < malla->get_surface_count(); ++s) {
        engine::SurfaceArrays a = malla->surface_get_arrays(s);
        const std::size_t n = a.vertices.size();
        // Influences per vertex come from the array sizes: 8000 bone entries for 2000 vertices
        // give 4. Without matching weights the surface keeps its vertices as they are.
        const std::size_t por_vertice = n ? std::max<std::size_t>(1, a.bones.size() / n) : 1;
        const bool con_pesos = a.bones.size() == n * por_vertice && a.weights.size() == a.bones.size();
        const bool con_normales = a.normals.size() == n;
        for (std::size_t v = 0; con_pesos && v < n; ++v) {
            Vector3 p, nn;
            for (std::size_t k = 0; k < por_vertice; ++k) {
                const double w = a.weights[v * por_vertice + k];
                if (!(w > 0.0)) continue;
                const int32_t b = a.bones[v * por_vertice + k];
                const Transform3D& t = (b >= 0 && static_cast<std::size_t>(b) < binds.size()) ? binds[b] : identidad;
                // Weighted sum of the vertex as moved by each bone. With x = 2 and weights 0.75
                // and 0.25 on bones shifting x by 0 and 4, it lands at 0.75 * 2 + 0.25 * 6 = 3.
                // The weights aren't rescaled, so they must sum to 1.
                p += t.xform(a.vertices[v]) * w;
                if (con_normales) nn += t.basis.xform(a.normals[v]) * w;
            }
            a.vertices[v] = p;
            if (con_normales) a.normals[v] = nn.normalized();
        }
        // The pose is now in the vertices, so bones and weights have no further use. The tangents
        // go because they weren't turned with the pose.
        a.bones.clear();
        a.weights.clear();
        a.tangents.clear();
        horneada->add_surface_from_arrays(malla->surface_get_primitive_type(s), std::move(a),
                                          fuente.get_active_material(s));
    }
    return horneada;
}

std::shared_ptr<engine::ArrayMesh> copia_centrada(const engine::Mesh& malla, const Vector3& centro) {
    auto copia = std::make_shared<engine::ArrayMesh>();
    for (int s = 0; s < malla.get_surface_count(); ++s) {
        engine::SurfaceArrays a = malla.surface_get_arrays(s);
        for (Vector3& v : a.vertices) v -= centro;
        copia->add_surface_from_arrays(malla.surface_get_primitive_type(s), std::move(a),
                                       malla.surface_get_material(s));
    }
    return copia;
}

}  // namespace

muerte_robot::muerte_robot() : engine::Node3D("MuerteRobot") {}

muerte_robot::~muerte_robot() { invalidate_handles(); }

std::size_t muerte_robot::tamano_cache_rigidos() { return cache_rigidos().entradas.size(); }
std::size_t muerte_robot::tamano_cache_pivotes() { return cache_pivotes().entradas.size(); }

void muerte_robot::reiniciar_caches() {
    cache_rigidos() = {};
    cache_pivotes() = {};
}

// Returns the bind index that moves the whole mesh, or -1 when a vertex is shared, follows another
// bind or lacks full weight. A mesh that passes can be posed by its node transform alone, with no
// baking. Weights (1, 0, 0, 0) pass; (0.5, 0.5, 0, 0) count two influences and fail.
int muerte_robot::hueso_rigido(const engine::Mesh& mesh) {
    if (mesh.get_surface_count() == 0) return -1;
    int unico = -1;
    for (int s = 0; s < mesh.get_surface_count(); ++s) {
        const engine::SurfaceArrays& a = mesh.surface_get_arrays(s);
        const std::size_t n = a.vertices.size();
        const std::size_t influencias = a.bones.size() / std::max<std::size_t>(1, n);
        if (influencias == 0 || a.weights.size() < n * influencias || a.bones.size() < n * influencias) return -1;
        for (std::size_t v = 0; v < n; ++v) {
            int hueso = -1;
            int cuenta = 0;
            double peso = 0.0;
            for (std::size_t k = 0; k < influencias; ++k) {
                const double w = a.weights[v * influencias + k];
                // Written negated so that a NaN weight is skipped along with the tiny ones.
                if (!(w >= 0.000001)) continue;
                ++cuenta;
                hueso = a.bones[v * influencias + k];
                peso = w;
            }
            if (cuenta != 1 || std::fabs(peso - 1.0) > 0.00001) return -1;
            if (unico == -1) unico = hueso;
            if (hueso != unico || hueso < 0) return -1;
        }
    }
    return unico;
}

// The effect becomes the robot's sibling, owned by the parent, so freeing the robot doesn't take
// it along. It joins the tree before capturar() sets global transforms. Returns null for no robot
// or one without a parent.
muerte_robot* muerte_robot::capture(enemigo_esfera* robot, const std::string& model_path) {
    if (!robot || !robot->get_parent()) return nullptr;
    auto efecto = std::make_unique<muerte_robot>();
    efecto->set_meta("registro_desmontaje", true);
    efecto->set_meta("opacidad_repeticion", 1.0);
    muerte_robot* e = robot->get_parent()->add_child(std::move(efecto));
    e->capturar(robot, model_path);
    return e;
}

void muerte_robot::capturar(enemigo_esfera* robot, const std::string& model_path) {
    initial = robot->get_global_transform();
    set_global_transform(initial);
    floor_y = initial.origin.y;
    // The seed depends on the robot's own counters, so equal counters and piece order scatter
    // alike.
    rng.set_seed(static_cast<uint64_t>(robot->enemy_number * FACTOR_SEMILLA + robot->get_attacks_landed()));

    if (engine::Node* modelo = robot->get_node_or_null(model_path)) {
        std::vector<engine::MeshInstance3D*> fuentes;
        mallas_en_orden(modelo, fuentes);
        for (engine::MeshInstance3D* fuente : fuentes) {
            if (marcado(fuente, "fusion_movil")) continue;
            if (!fuente->is_visible_in_tree() && !marcado(fuente, "fusion_original")) continue;
            if (!fuente->get_mesh()) continue;
            if (marcado(fuente, "transient_effect")) continue;
            crear_pieza(fuente);
        }
    }
    // The matrices hold the pose of this moment under raw pointer keys, so they mustn't be reused
    // once the skeleton moves or is freed.
    cache_binds_.clear();
    add_to_group("desmontajes_repeticion");
}

// Builds one matrix per bind, taking a rest vertex into skeleton space. Pieces with the same skin
// and skeleton share the list during one capture.
const std::vector<Transform3D>& muerte_robot::binds_para(const engine::Skin* skin, const engine::Skeleton3D* esqueleto) {
    auto clave = std::make_pair(skin, esqueleto);
    auto it = cache_binds_.find(clave);
    if (it != cache_binds_.end()) return it->second;
    std::vector<Transform3D> lista;
    for (int i = 0; i < skin->get_bind_count(); ++i) {
        int hueso = skin->get_bind_bone(i);
        if (hueso < 0) hueso = esqueleto->find_bone(skin->get_bind_name(i));
        // An unresolved bind gets an identity entry, so list positions still match bind indices.
        if (hueso >= 0 && hueso < esqueleto->get_bone_count())
            lista.push_back(esqueleto->get_bone_global_pose(hueso) * skin->get_bind_pose(i));
        else
            lista.push_back(Transform3D());
    }
    return cache_binds_.emplace(clave, std::move(lista)).first->second;
}

// Picks one of three ways to freeze the pose: an unskinned mesh keeps its global transform, a mesh
// on a single bind takes that bind's matrix into the node transform, and a blended one is baked by
// freeze_mesh(). The first two reuse the source mesh, which `malla_fuente` records.
void muerte_robot::crear_pieza(engine::MeshInstance3D* fuente) {
    const std::shared_ptr<engine::Mesh>& malla = fuente->get_mesh();
    std::shared_ptr<engine::Mesh> mostrada = malla;
    bool malla_fuente = true;
    Transform3D lugar = fuente->get_global_transform();

    if (const auto& skin = fuente->get_skin()) {
        int bind;
        if (const int* guardado = cache_rigidos().buscar(malla)) {
            bind = *guardado;
        } else {
            bind = hueso_rigido(*malla);
            cache_rigidos().guardar(malla, bind);
        }
        engine::Skeleton3D* esqueleto = fuente->get_skeleton();
        if (bind >= 0) {
            if (esqueleto) {
                const auto& binds = binds_para(skin.get(), esqueleto);
                lugar = esqueleto->get_global_transform() *
                        (bind < static_cast<int>(binds.size()) ? binds[bind] : Transform3D());
            }
        } else {
            // Blended vertices can't be posed without a skeleton, so no piece is made.
            if (!esqueleto) return;
            mostrada = freeze_mesh(*fuente, binds_para(skin.get(), esqueleto));
            malla_fuente = false;
            lugar = esqueleto->get_global_transform();
        }
    }

    auto* pieza = add_child<engine::MeshInstance3D>("Pieza");
    pieza->set_mesh(mostrada);
    pieza->material_override = fuente->material_override;
    const int superficies = std::min(fuente->get_surface_override_material_count(), mostrada->get_surface_count());
    for (int s = 0; s < superficies; ++s)
        pieza->set_surface_override_material(s, fuente->get_surface_override_material(s));
    pieza->cast_shadow = fuente->cast_shadow;
    pieza->set_global_transform(lugar);
    // Order matters: center_pivot() starts from the transform set above, and prepare_fade() reads
    // the active materials that result from the overrides copied here.
    center_pivot(pieza, malla_fuente);
    prepare_fade(pieza);
    pieces.push_back({pieza, Vector3(), Vector3()});
}

void muerte_robot::center_pivot(engine::MeshInstance3D* pieza, bool malla_fuente) {
    std::shared_ptr<engine::Mesh> malla = pieza->get_mesh();
    std::shared_ptr<engine::ArrayMesh> centrada;
    Vector3 centro;
    // Baked meshes skip the cache: each is new, so its entry could not be found again.
    if (const Pivote* guardado = malla_fuente ? cache_pivotes().buscar(malla) : nullptr) {
        centrada = guardado->centrada;
        centro = guardado->centro;
    } else {
        centro = malla->get_aabb().get_center();
        centrada = copia_centrada(*malla, centro);
        if (malla_fuente) cache_pivotes().guardar(malla, Pivote{centrada, centro});
    }
    const Transform3D antes = pieza->get_global_transform();
    pieza->set_mesh(centrada);
    // Moves the origin to the old centre, so the piece looks unmoved but spins about its middle.
    // With centre (0, 2, 0) a vertex at (0, 3, 0) is now (0, 1, 0), and an unturned, unscaled node
    // sits 2 higher.
    pieza->set_global_transform(Transform3D(antes.basis, antes.xform(centro)));
}

void muerte_robot::prepare_fade(engine::MeshInstance3D* pieza) {
    const int superficies = pieza->get_mesh()->get_surface_count();
    for (int s = 0; s < superficies; ++s) {
        std::shared_ptr<engine::Material> activo = pieza->get_active_material(s);
        auto* estandar = dynamic_cast<engine::StandardMaterial3D*>(activo.get());
        if (!estandar) {
            // Custom-shader surfaces keep their look, also once the override goes.
            if (activo && activo == pieza->material_override) pieza->set_surface_override_material(s, activo);
            continue;
        }
        // One copy per source material in this effect, so pieces sharing a material still share it
        // and the source keeps its own alpha. The starting alpha is saved for update_fade().
        auto& copia = material_copies_[estandar];
        if (!copia) {
            copia = std::static_pointer_cast<engine::StandardMaterial3D>(estandar->duplicate());
            fade_materials.push_back({copia, estandar->albedo_color->a});
        }
        pieza->set_surface_override_material(s, copia);
    }
    // Left set, it would cover the fading copies.
    pieza->material_override = nullptr;
}

// Tests the corners of the turned box, so the result may lie below the real lowest vertex.
double muerte_robot::punto_mas_bajo(const engine::MeshInstance3D* pieza) const {
    const engine::AABB caja = pieza->get_mesh() ? pieza->get_mesh()->get_aabb() : engine::AABB();
    const Transform3D& t = pieza->get_global_transform();
    double minimo = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 8; ++i) minimo = std::min(minimo, t.xform(caja.get_corner(i)).y);
    return minimo;
}

void muerte_robot::physics_process(double delta) {
    elapsed += delta;
    if (!impacted) {
        const double t = engine::math::clamp(elapsed / FALL_TIME, 0.0, 1.0);
        // Built from `initial` at each step, which also discards the last step's lift. The squared
        // t speeds the fall up: halfway in time the robot has tipped 22.5 of 90 degrees.
        set_global_transform(initial * Transform3D(engine::Basis::from_axis_angle(Vector3(1, 0, 0),
                                                                                  t * t * engine::math::PI * 0.5),
                                                   Vector3()));
        double minimo = std::numeric_limits<double>::infinity();
        for (const Pieza& p : pieces)
            if (const engine::MeshInstance3D* m = p.mesh.get()) minimo = std::min(minimo, punto_mas_bajo(m));
        // Lifts the whole robot by as much as its lowest point sinks too far. With no pieces the
        // minimum stays infinite and nothing moves.
        if (minimo < floor_y + MARGEN_SUELO) global_translate(Vector3(0.0, floor_y + MARGEN_SUELO - minimo, 0.0));
        if (t >= 1.0) impact();
    } else {
        for (Pieza& p : pieces) {
            engine::MeshInstance3D* m = p.mesh.get();
            if (!m) continue;
            p.velocity.y -= GRAVEDAD * delta;
            m->set_position(m->get_position() + p.velocity * delta);
            m->rotate(Vector3(1, 0, 0), p.spin.x * delta);
            m->rotate(Vector3(0, 1, 0), p.spin.y * delta);
            m->rotate(Vector3(0, 0, 1), p.spin.z * delta);
            const double bajo = punto_mas_bajo(m);
            if (bajo < floor_y + MARGEN_SUELO) {
                m->global_translate(Vector3(0.0, floor_y + MARGEN_SUELO - bajo, 0.0));
                const double vy = std::fabs(p.velocity.y);
                // At or below the threshold the bounce is cut to zero, so a piece comes to rest
                // instead of hopping on by ever smaller amounts.
                p.velocity.y = vy > UMBRAL_REBOTE ? vy * REBOTE : 0.0;
                // An exponential gives the same slowdown per second whatever the step length: two
                // half steps multiply to one whole.
                const double desliz = std::exp(-FRENO_DESLIZ * delta);
                p.velocity.x *= desliz;
                p.velocity.z *= desliz;
                p.spin = p.spin * std::exp(-FRENO_GIRO * delta);
            }
        }
        update_fade();
    }
    // Summed 1/60 steps fall a hair short of 2.8 s; without the tolerance the
    // remains would outlive their time by one step.
    if (elapsed >= DURATION - 1e-9) queue_free();
}

void muerte_robot::impact() {
    impacted = true;
    for (Pieza& p : pieces) {
        engine::MeshInstance3D* m = p.mesh.get();
        // This node is now tipped over, so under it a piece's local y would no longer be the fall
        // direction. The pieces move in the parent's space instead.
        if (m && get_parent()) m->reparent(get_parent(), true);
        // The draws are made even for a piece already gone, so the others get the same numbers
        // either way.
        p.velocity.x = rng.randf_range(-0.65, 0.65);
        p.velocity.y = rng.randf_range(0.35, 1.15);
        p.velocity.z = rng.randf_range(-0.65, 0.65);
        p.spin.x = rng.randf_range(-3.0, 3.0);
        p.spin.y = rng.randf_range(-3.0, 3.0);
        p.spin.z = rng.randf_range(-3.0, 3.0);
    }
}

void muerte_robot::update_fade() {
    const double fundido = engine::math::smoothstep(FADE_START, DURATION, elapsed);
    set_meta("opacidad_repeticion", 1.0 - fundido);
    // Once begun, the fade stays switched on. Until then the copies keep their own transparency
    // mode and the pieces their shadows.
    if (fundido > 0.0) fundido_iniciado_ = true;
    for (Desvanecido& d : fade_materials) {
        d.material->albedo_color.edit().a = d.alpha * (1.0 - fundido);
        if (fundido_iniciado_) d.material->transparency = engine::StandardMaterial3D::Transparency::Alpha;
    }
    if (fundido_iniciado_)
        for (Pieza& p : pieces)
            if (engine::MeshInstance3D* m = p.mesh.get()) m->cast_shadow = engine::ShadowCasting::Off;
}

// After impact() the pieces are siblings and wouldn't be freed with this node. Those still under
// it go with it.
void muerte_robot::exit_tree() {
    if (!impacted) return;
    for (Pieza& p : pieces)
        if (engine::MeshInstance3D* m = p.mesh.get())
            if (m->get_parent() != this) m->queue_free();
}
