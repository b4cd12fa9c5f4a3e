#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/physics/collision_object_3d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/skeleton_3d.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/cuerpo_sin_fuerza.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/scene_fixture.h"

namespace muerte_test {

using engine::Basis;
using engine::Transform3D;
using engine::Vector3;

// Bone basis whose +y runs along the bone and +z stays toward the front (or
// up, for bones along the front), as the character rigs build them.
inline Basis base_hueso(const Vector3& dir) {
    const Vector3 y = dir.normalized();
    const Vector3 guia = std::fabs(y.z) > 0.9 ? Vector3(0, y.z > 0 ? -1 : 1, 0) : Vector3(0, 0, 1);
    const Vector3 z = (guia - y * guia.dot(y)).normalized();
    return Basis(y.cross(z), y, z);
}

struct HuesoPrueba {
    std::string nombre, padre;
    Vector3 origen, dir;
};

// A 1.8 m figure in skeleton space (facing +z, .R on +x), arms hanging; the
// neck and a finger have no ragdoll body.
inline std::vector<HuesoPrueba> huesos_prueba() {
    const Vector3 arriba(0, 1, 0), abajo(0, -1, 0), frente(0, 0, 1);
    std::vector<HuesoPrueba> h = {
        {"Hips", "", {0, 0.95, 0}, arriba},       {"Spine", "Hips", {0, 1.05, 0}, arriba},
        {"Chest", "Spine", {0, 1.22, 0}, arriba}, {"Neck", "Chest", {0, 1.47, 0}, arriba},
        {"Head", "Neck", {0, 1.54, 0}, arriba},
    };
    for (const auto& [s, x] : {std::pair<std::string, double>{"R", 1.0}, {"L", -1.0}}) {
        h.push_back({"UpperArm." + s, "Chest", {x * 0.18, 1.44, 0}, abajo});
        h.push_back({"Forearm." + s, "UpperArm." + s, {x * 0.18, 1.12, 0}, abajo});
        h.push_back({"Hand." + s, "Forearm." + s, {x * 0.18, 0.85, 0}, abajo});
        h.push_back({"Finger2_1." + s, "Hand." + s, {x * 0.18, 0.77, 0.02}, abajo});
        h.push_back({"Thigh." + s, "Hips", {x * 0.1, 0.93, 0}, abajo});
        h.push_back({"Shin." + s, "Thigh." + s, {x * 0.1, 0.5, 0}, abajo});
        h.push_back({"Foot." + s, "Shin." + s, {x * 0.1, 0.08, 0}, frente});
    }
    return h;
}

// Skeleton under a node "Figura" turned half a turn, so the figure faces the
// parent's -z as the game's characters do.
inline engine::Skeleton3D* poner_esqueleto(engine::Node3D* padre, const std::vector<HuesoPrueba>& huesos = huesos_prueba()) {
    auto* figura = padre->add_child<engine::Node3D>("Figura");
    figura->set_rotation(Vector3(0, engine::math::PI, 0));
    auto* esq = figura->add_child<engine::Skeleton3D>("Skeleton3D");
    for (const HuesoPrueba& b : huesos) {
        const int i = esq->add_bone(b.nombre, b.padre.empty() ? -1 : esq->find_bone(b.padre));
        esq->set_bone_global_rest(i, Transform3D(base_hueso(b.dir), b.origen));
    }
    esq->reset_bone_poses();
    return esq;
}

inline engine::MeshInstance3D* poner_caja(engine::Node3D* padre, const std::string& nombre, const Vector3& tam,
                                          const Vector3& pos) {
    auto malla = std::make_shared<engine::BoxMesh>();
    malla->set_size(tam);
    auto* m = padre->add_child<engine::MeshInstance3D>(nombre);
    m->set_mesh(malla);
    m->set_position(pos);
    return m;
}

// A revolver in the gun frame (bore along -z): grip, barrel, cylinder and
// the muzzle with its flash.
inline engine::Node3D* poner_revolver(engine::Node3D* padre, const std::string& nombre) {
    auto* arma = padre->add_child<engine::Node3D>(nombre);
    poner_caja(arma, "Empunadura", {0.028, 0.1, 0.036}, {0, -0.02, 0.028});
    poner_caja(arma, "Canon", {0.018, 0.018, 0.2}, {0, 0.086, -0.1});
    auto* tambor = arma->add_child<engine::Node3D>("Tambor");
    tambor->set_position({0, 0.082, -0.018});
    poner_caja(tambor, "Tambor_malla", {0.042, 0.042, 0.045}, {});
    auto* boca = arma->add_child<engine::Node3D>("SalidaProyectil");
    boca->set_position({0, 0.086, -0.2});
    auto* llama = boca->add_child<engine::Node3D>("LlamaradaDisparo");
    poner_caja(llama, "Cono", {0.05, 0.05, 0.1}, {0, 0, -0.05});
    return arma;
}

// The character with the test figure and a revolver `Pistola`.
inline std::unique_ptr<apuntar_objetivo> personaje(bool con_esqueleto = true) {
    auto p = std::make_unique<apuntar_objetivo>();
    if (con_esqueleto) poner_esqueleto(p.get());
    poner_revolver(p.get(), "Pistola");
    return p;
}

// A tree with a physics world and a ground box on layer 1, top at `suelo`
// (none when the scene under test brings its own).
class EntornoMuerte : public juego_test::TreeFixture {
protected:
    explicit EntornoMuerte(std::optional<double> suelo = 0.0) {
        ServiciosJugador::reiniciar();
        EstadoPartida::combate_activo = true;
        mundo.attach(tree());
        if (!suelo) return;
        auto* s = add<engine::StaticBody3D>("SueloFisico");
        s->add_shape(engine::CollisionShape::box({60, 1.0, 60}));
        s->set_position({0, *suelo - 0.5, 0});
    }
    ~EntornoMuerte() override {
        mundo.detach();
        ServiciosJugador::reiniciar();
    }

    apuntar_objetivo* poner_personaje(const Vector3& pos = {}, bool con_esqueleto = true) {
        auto p = personaje(con_esqueleto);
        p->set_position(pos);
        return add(std::move(p));
    }

    static void matar(apuntar_objetivo* p) { p->receive_contact_damage(1e6); }

    engine::PhysicsWorld mundo;
};

inline engine::Skeleton3D* esqueleto_de(apuntar_objetivo* p) { return p->pistol ? p->pistol->rig.get() : nullptr; }

}  // namespace muerte_test
