#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/physical_bone_3d.h"
#include "engine/render/skeleton_3d.h"
#include "figura_prueba.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/effects/arma_caida.h"
#include "scripts/tests/diana_practica.h"
#include "tests/support/signal_watcher.h"

using namespace muerte_test;
using juego_test::kStep;

namespace {

// The developer scene on its own ground collider, in a tree with a physics world.
class EscenaVaquero : public EntornoMuerte {
protected:
    EscenaVaquero() : EntornoMuerte(std::nullopt) {
        escena = add(escenas::construir_prueba_vaquero());
        tree().set_current_scene(escena);
        vaquero = dynamic_cast<cowboy_humano_base*>(escena->find_child("Vaquero", false));
        diana = dynamic_cast<diana_practica*>(escena->find_child("EnemigoPrueba", false));
    }
    engine::Node* escena = nullptr;
    cowboy_humano_base* vaquero = nullptr;
    diana_practica* diana = nullptr;
};

// Lowest world height of a capsule body: its axis ends, less the radius.
double base_capsula(const engine::PhysicalBone3D& cuerpo) {
    const engine::CollisionShape& forma = cuerpo.get_shapes()[0];
    const Transform3D t = cuerpo.get_global_transform() * forma.offset;
    const double medio = std::max(0.0, forma.height / 2 - forma.radius);
    const Vector3 eje = t.basis.y.normalized() * medio;
    return std::min((t.origin + eje).y, (t.origin - eje).y) - forma.radius;
}

}  // namespace

TEST_F(EscenaVaquero, TheSceneBringsItsGroundColliderOnLayerOne) {
    auto* suelo = dynamic_cast<engine::StaticBody3D*>(escena->find_child("SueloFisico", false));
    ASSERT_NE(suelo, nullptr);
    EXPECT_EQ(suelo->get_collision_layer(), 1u);
    EXPECT_TRUE(suelo->get_body_id());
    // Its top is the visible ground at height 0.
    const auto impacto = mundo.cast_ray({.from = {1, 2, 1}, .to = {1, -2, 1}, .collision_mask = 1, .exclude = {}});
    ASSERT_TRUE(impacto.has_value());
    EXPECT_EQ(impacto->body, suelo->get_body_id());
    EXPECT_NEAR(impacto->position.y, 0.0, 1e-5);
}

TEST_F(EscenaVaquero, ALethalBlowFromTheTargetEndsInARagdollLyingOnTheGround) {
    ASSERT_NE(vaquero, nullptr);
    ASSERT_NE(diana, nullptr);
    engine::Skeleton3D* esq = esqueleto_de(vaquero);
    ASSERT_NE(esq, nullptr);
    auto golpe = juego_test::watch(vaquero->golpe_mortal);
    // He fights for a while: draws and fires at the target.
    step_physics(120);
    ASSERT_GT(vaquero->health, 0.0);
    // The target strikes back with more than his life.
    const Vector3 origen = *diana->get_aim_position();
    vaquero->receive_contact_damage(vaquero->health + 1.0, diana, "Contacto", diana->get_instance_id(), origen);
    ASSERT_LE(vaquero->health, 0.0);
    ASSERT_EQ(golpe.count(), 1u);
    EXPECT_EQ(std::get<0>(golpe.last()), diana);

    const Transform3D mundo_esq = esq->get_global_transform();
    const int cadera = esq->find_bone("Hips");
    auto altura_hueso = [&](int hueso) { return (mundo_esq * esq->get_bone_global_pose(hueso)).origin; };
    double menor_altura = 1e9, mayor_velocidad = 0.0;
    int pasos = 0, paso_ragdoll = 0;
    std::vector<Vector3> caderas;
    std::vector<int> con_cuerpo;
    while (!vaquero->death->finished && pasos < 600) {
        step_physics(1);
        ++pasos;
        caderas.push_back(altura_hueso(cadera));
        if (!vaquero->death->cuerpo_fisico->activo) continue;
        if (!paso_ragdoll) {
            paso_ragdoll = pasos;
            for (const auto& [hueso, ref] : vaquero->death->cuerpo_fisico->cuerpos) con_cuerpo.push_back(hueso);
        }
        mayor_velocidad = 0.0;
        for (const auto& [hueso, ref] : vaquero->death->cuerpo_fisico->cuerpos) {
            if (!ref) continue;
            menor_altura = std::min(menor_altura, base_capsula(*ref));
            mayor_velocidad = std::max(mayor_velocidad, ref->get_linear_velocity().length());
        }
    }
    ASSERT_TRUE(vaquero->death->finished);
    EXPECT_TRUE(paso_ragdoll == 84 || paso_ragdoll == 85) << paso_ragdoll;
    EXPECT_EQ(con_cuerpo.size(), 16u);
    EXPECT_GE(pasos, 168);  // 2.8 s
    EXPECT_LE(pasos, 252);  // 4.2 s
    // No body sank into the floor at any step (a little contact slop aside).
    EXPECT_GT(menor_altura, -0.03);
    // At rest: no body still travelling at the end, the hips still for the last half second.
    EXPECT_LT(mayor_velocidad, cuerpo_sin_fuerza::VELOCIDAD_QUIETA);
    ASSERT_GT(caderas.size(), 30u);
    EXPECT_LT(caderas.back().distance_to(caderas[caderas.size() - 31]), 0.02);
    // Lying on the ground: every bone with a body low, none below the floor.
    for (int hueso : con_cuerpo) {
        SCOPED_TRACE(esq->get_bone_name(hueso));
        EXPECT_GT(altura_hueso(hueso).y, -0.03);
        EXPECT_LT(altura_hueso(hueso).y, 0.6);
    }
    EXPECT_LT(altura_hueso(cadera).y, 0.4);
    const auto poses = cuerpo_sin_fuerza::leer_poses(esq->get_meta("poses_fisicas"));
    ASSERT_TRUE(poses.has_value());
    EXPECT_EQ(static_cast<int>(poses->size()), esq->get_bone_count());
    // The revolver lies on the sand beside him.
    ASSERT_TRUE(vaquero->death->dropped_gun);
    EXPECT_TRUE(vaquero->death->gun_grounded);
    EXPECT_NEAR(caida_arma::punto_mas_bajo(vaquero->death->gun_meshes), 0.015, 1e-9);
    RecordProperty("pasos_muerte", pasos);
    RecordProperty("asentado", vaquero->death->cuerpo_fisico->reposo >= cuerpo_sin_fuerza::REPOSO_NECESARIO ? 1 : 0);
}
