/*
 * Turns the current pose of a skeleton into jointed capsule bodies and lets physics carry them,
 * then brings the result back as bone poses. A successful iniciar comes first: it keeps the
 * starting local poses and fills a map of bodies keyed by bone index, which the other steps read.
 * While activo is set, registrar_pose writes the bodies' pose into the bones and the metadata, and
 * asentado measures how long they have been quiet. detener writes a last pose and ends the
 * simulation. The metadata format has a writer and a strict reader here.
 */
#include "scripts/characters/cuerpo_sin_fuerza.h"

#include <algorithm>
#include <memory>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/physical_bone_3d.h"
#include "engine/physics/physics_types.h"
#include "engine/render/skeleton_3d.h"

using engine::Basis;
using engine::PhysicalBone3D;
using engine::Transform3D;
using engine::Vector3;

// Built on the first call and shared afterwards: four trunk rows plus six limb rows for each side,
// 16 in all. Limb names are joined from base and side, so "Forearm" and "L" give "Forearm.L",
// which must match the rig's bone name exactly.
const std::vector<cuerpo_sin_fuerza::Fila>& cuerpo_sin_fuerza::filas() {
    static const std::vector<Fila> tabla = [] {
        std::vector<Fila> t = {
            {"Hips", 0.16, 0.12, 12.0, false, 0.0, 0.0},
            {"Spine", 0.22, 0.12, 13.0, false, 20.0, 12.0},
            {"Chest", 0.21, 0.14, 15.0, false, 18.0, 12.0},
            {"Head", 0.21, 0.10, 5.0, false, 35.0, 30.0},
        };
        for (const char* lado : {"L", "R"}) {
            const struct {
                const char* base;
                double length, radius, mass;
                bool bisagra;
                double xz, y;
            } extremidades[] = {
                {"UpperArm", 0.27, 0.045, 2.5, false, 70.0, 35.0}, {"Forearm", 0.24, 0.04, 1.5, true, 0.0, 0.0},
                {"Hand", 0.10, 0.035, 1.0, false, 25.0, 15.0},     {"Thigh", 0.39, 0.065, 7.0, false, 65.0, 25.0},
                {"Shin", 0.41, 0.055, 4.0, true, 0.0, 0.0},        {"Foot", 0.16, 0.055, 1.0, false, 25.0, 12.0},
            };
            for (const auto& e : extremidades)
                t.push_back({std::string(e.base) + "." + lado, e.length, e.radius, e.mass, e.bisagra, e.xz, e.y});
        }
        return t;
    }();
    return tabla;
}

// Dots become underscores: "UpperArm.L" gives "Fisica_UpperArm_L".
std::string cuerpo_sin_fuerza::nombre_cuerpo(const std::string& hueso) {
    std::string n = hueso;
    std::replace(n.begin(), n.end(), '.', '_');
    return "Fisica_" + n;
}

namespace {

// Hands and feet: short light capsules that, free to twist, kept turning about
// their own axis on the ground, so the body never read as quiet.
bool extremo(const std::string& hueso) { return hueso.rfind("Hand.", 0) == 0 || hueso.rfind("Foot.", 0) == 0; }

}  // namespace

cuerpo_sin_fuerza::cuerpo_sin_fuerza() = default;

// The simulator is a child of the skeleton and goes with it.
cuerpo_sin_fuerza::~cuerpo_sin_fuerza() = default;

// Refuses to start while a fall is running, so the live bodies are never replaced under it. activo
// is set only once the simulation has started; until then the other steps write nothing.
bool cuerpo_sin_fuerza::iniciar(engine::Skeleton3D* esqueleto) {
    if (activo || !esqueleto) return false;
    rig = esqueleto;
    cuerpos.clear();
    reposo = 0.0;
    pose_inicial.clear();
    // Every bone is kept, not just those with a body: poses_actuales hangs the rest, such as
    // fingers, from their parents with this local pose.
    for (int i = 0; i < esqueleto->get_bone_count(); ++i) pose_inicial.push_back(esqueleto->get_bone_pose(i));

    auto nuevo = std::make_unique<engine::PhysicalBoneSimulator3D>("CuerpoSinFuerza");
    nuevo->set_bone_source(std::make_unique<engine::SkeletonBoneSource<engine::Skeleton3D>>(*esqueleto));
    engine::PhysicalBoneSimulator3D* sim = esqueleto->add_child(std::move(nuevo));
    simulador = sim;

    for (const Fila& fila : filas()) {
        const int hueso = esqueleto->find_bone(fila.hueso);
        // A rig that lacks a bone of the table just gets no body for it; the start fails only if
        // no body at all was made.
        if (hueso < 0) continue;
        auto cuerpo = std::make_unique<PhysicalBone3D>(nombre_cuerpo(fila.hueso));
        cuerpo->set_bone(hueso);
        cuerpo->set_mass(fila.mass);
        cuerpo->set_friction(0.85);
        cuerpo->set_bounce(0.0);
        cuerpo->set_linear_damp(0.4);
        cuerpo->set_angular_damp(extremo(fila.hueso) ? AMORTIGUACION_GIRO_EXTREMOS : AMORTIGUACION_GIRO);
        // A falling body must not fall asleep mid-air.
        cuerpo->set_can_sleep(false);
        cuerpo->set_collision_layer(CAPA);
        // A hand caught between the ground and the body shook for ever: hands
        // meet the ground only.
        cuerpo->set_collision_mask(fila.hueso.rfind("Hand.", 0) == 0 ? MASCARA_MANOS : MASCARA);
        // The body sits half a bone length along the bone's y, and the joint offset goes back by
        // the same amount, so the joint stays at the bone's origin. For a shin of 0.41 m both are
        // 0.205.
        cuerpo->set_body_offset(Transform3D(Basis(), Vector3(0.0, fila.length / 2.0, 0.0)));
        // A capsule cannot be shorter than its two round ends. The chest, 0.21 long with radius
        // 0.14, becomes 0.28, while the head, 0.21 with radius 0.10, keeps its length.
        cuerpo->add_shape(engine::CollisionShape::capsule(fila.radius, std::max(fila.length, 2.0 * fila.radius)));
        if (fila.hueso == "Hips") {
            // The hips are the root of the ragdoll: no joint holds them, and the other bodies hang
            // from them.
            cuerpo->set_joint_type(PhysicalBone3D::JointType::None);
            cuerpo->set_joint_offset(Transform3D(Basis(), Vector3(0.0, -fila.length / 2.0, 0.0)));
        } else if (fila.bisagra) {
            // The hinge turns about the frame's z: a quarter turn about y puts it on the bone's x.
            cuerpo->set_joint_type(PhysicalBone3D::JointType::Hinge);
            cuerpo->set_joint_offset(Transform3D(Basis::from_axis_angle(Vector3(0.0, 1.0, 0.0), engine::math::PI / 2.0),
                                                 Vector3(0.0, -fila.length / 2.0, 0.0)));
            cuerpo->set_hinge_limits(-115.0, 8.0);
        } else {
            cuerpo->set_joint_type(PhysicalBone3D::JointType::SixDof);
            cuerpo->set_joint_offset(Transform3D(Basis(), Vector3(0.0, -fila.length / 2.0, 0.0)));
            // Limits are symmetric: the head swings 35 degrees either way about x and z and twists
            // 30 about y. Hands and feet get no twist, whatever their row says.
            const Vector3 limite(fila.limite_xz, extremo(fila.hueso) ? 0.0 : fila.limite_y, fila.limite_xz);
            cuerpo->set_angular_limits(-limite, limite);
        }
        cuerpos[hueso] = sim->add_child(std::move(cuerpo));
    }

    // Each body ignores the nearest ancestor that has a body, climbing past bones that have none.
    // Neighbouring capsules overlap at their joint, and contact there would push against the joint
    // itself.
    for (const auto& [hueso, ref] : cuerpos) {
        for (int p = esqueleto->get_bone_parent(hueso); p >= 0; p = esqueleto->get_bone_parent(p)) {
            auto it = cuerpos.find(p);
            if (it == cuerpos.end()) continue;
            ref->add_collision_exception_with(it->second.get());
            break;
        }
    }

    // Both references are dropped before the simulator is freed, and activo is still false, so
    // iniciar can be called again.
    if (cuerpos.empty() || !sim->start_simulation()) {
        cuerpos.clear();
        simulador.reset();
        esqueleto->remove_child(sim);  // frees it and its bodies now
        return false;
    }
    activo = true;
    return true;
}

// Works in skeleton space and then converts to local poses. A bone with a body takes the body's
// pose; any other follows its parent with its starting pose. The list is empty when the skeleton
// is gone.
std::vector<Transform3D> cuerpo_sin_fuerza::poses_actuales() const {
    std::vector<Transform3D> poses;
    const engine::Skeleton3D* esq = rig.get();
    const engine::PhysicalBoneSimulator3D* sim = simulador.get();
    if (!esq) return poses;
    const int n = esq->get_bone_count();
    std::vector<Transform3D> globales(n);
    poses.resize(n);
    for (int i = 0; i < n; ++i) {
        const int p = esq->get_bone_parent(i);
        // A parent with a lower index has its new global pose ready in globales. One with a higher
        // index is not computed yet, so the skeleton's present pose stands in for it.
        const Transform3D g_padre =
            p < 0 ? Transform3D() : (p < i ? globales[p] : esq->get_bone_global_pose(p));
        Transform3D global;
        auto it = cuerpos.find(i);
        const PhysicalBone3D* cuerpo = it != cuerpos.end() ? it->second.get() : nullptr;
        if (cuerpo && sim)
            global = sim->get_bone_pose_from_body(*cuerpo);
        else
            global = g_padre * (i < static_cast<int>(pose_inicial.size()) ? pose_inicial[i] : esq->get_bone_pose(i));
        globales[i] = global;
        poses[i] = g_padre.affine_inverse() * global;
    }
    return poses;
}

void cuerpo_sin_fuerza::escribir(const std::vector<Transform3D>& poses) {
    engine::Skeleton3D* esq = rig.get();
    if (!esq) return;
    for (int i = 0; i < static_cast<int>(poses.size()) && i < esq->get_bone_count(); ++i)
        esq->set_bone_pose(i, poses[i]);
    esq->set_meta(META_POSES, lista_poses(poses));
}

void cuerpo_sin_fuerza::registrar_pose() {
    if (!activo) return;
    escribir(poses_actuales());
}

// The poses are read first because they come from the simulator and its bodies. queue_free deletes
// later, so processing is switched off for the meantime, and the pose is written after the
// simulation has stopped.
void cuerpo_sin_fuerza::detener() {
    if (!activo) return;
    const std::vector<Transform3D> poses = poses_actuales();
    if (engine::PhysicalBoneSimulator3D* sim = simulador.get()) {
        sim->stop_simulation();
        sim->set_process_mode(engine::ProcessMode::Disabled);
        sim->queue_free();
    }
    escribir(poses);
    activo = false;
}

// Call it once per step, since it adds delta. One body at or above either speed limit sets the
// count back to zero, so the quiet must be unbroken: with a delta of 0.1, two quiet calls in a row
// reach the 0.2 needed.
bool cuerpo_sin_fuerza::asentado(double delta) {
    bool quieto = true;
    for (const auto& [hueso, ref] : cuerpos) {
        const PhysicalBone3D* c = ref.get();
        if (!c) continue;
        if (c->get_linear_velocity().length() >= VELOCIDAD_QUIETA || c->get_angular_velocity().length() >= GIRO_QUIETO) {
            quieto = false;
            break;
        }
    }
    reposo = quieto ? reposo + delta : 0.0;
    return reposo >= REPOSO_NECESARIO;
}

engine::Array cuerpo_sin_fuerza::lista_poses(const std::vector<Transform3D>& poses) {
    engine::Array lista;
    lista.reserve(poses.size());
    for (const Transform3D& t : poses)
        lista.emplace_back(engine::Array{t.basis.x, t.basis.y, t.basis.z, t.origin});
    return lista;
}

// One bad entry rejects the whole list, so a caller never gets half a pose. An empty list is valid
// and gives an empty vector, not nullopt.
std::optional<std::vector<Transform3D>> cuerpo_sin_fuerza::leer_poses(const engine::Variant& lista) {
    const engine::Array* a = lista.array_ptr();
    if (!a) return std::nullopt;
    std::vector<Transform3D> poses;
    poses.reserve(a->size());
    for (const engine::Variant& v : *a) {
        const engine::Array* e = v.array_ptr();
        if (!e || e->size() != 4) return std::nullopt;
        for (const engine::Variant& c : *e)
            if (c.type() != engine::Variant::Type::Vector3) return std::nullopt;
        poses.emplace_back(Basis((*e)[0].as_vector3(), (*e)[1].as_vector3(), (*e)[2].as_vector3()),
                           (*e)[3].as_vector3());
    }
    return poses;
}
