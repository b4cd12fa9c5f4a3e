#include <gtest/gtest.h>

#include "engine/physics/physical_bone_3d.h"
#include "engine/render/skeleton_3d.h"
#include "figura_prueba.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/effects/arma_caida.h"
#include "scripts/tests/diana_practica.h"

using namespace muerte_test;
using juego_test::kStep;

namespace {

// The developer scene standing on the ground collider of a level.
class EscenaVaquero : public EntornoMuerte {
protected:
    EscenaVaquero() {
        escena = add(escenas::construir_prueba_vaquero());
        tree().set_current_scene(escena);
        vaquero = dynamic_cast<cowboy_humano_base*>(escena->find_child("Vaquero", false));
        diana = dynamic_cast<diana_practica*>(escena->find_child("EnemigoPrueba", false));
    }
    engine::Node* escena = nullptr;
    cowboy_humano_base* vaquero = nullptr;
    diana_practica* diana = nullptr;
};

}  // namespace

TEST_F(EscenaVaquero, ALethalBlowEndsInARagdollLyingOnTheGround) {
    ASSERT_NE(vaquero, nullptr);
    ASSERT_NE(diana, nullptr);
    engine::Skeleton3D* esq = esqueleto_de(vaquero);
    ASSERT_NE(esq, nullptr);
    // He fights for a while: draws and fires at the target.
    step_physics(120);
    vaquero->receive_contact_damage(vaquero->max_health * 10, diana, "Contacto");
    ASSERT_LE(vaquero->health, 0.0);
    double menor_altura = 1e9;
    int pasos = 0;
    while (!vaquero->death->finished && pasos < 600) {
        step_physics(1);
        ++pasos;
        if (!vaquero->death->cuerpo_fisico->activo) continue;
        for (const auto& [hueso, ref] : vaquero->death->cuerpo_fisico->cuerpos)
            if (ref) menor_altura = std::min(menor_altura, ref->get_global_position().y - ref->get_shapes()[0].radius);
    }
    ASSERT_TRUE(vaquero->death->finished);
    EXPECT_GE(pasos, 168);  // 2.8 s
    EXPECT_LE(pasos, 252);  // 4.2 s
    // No body sank into the floor (a little contact slop aside), and he lies low.
    EXPECT_GT(menor_altura, -0.03);
    const double cadera = (esq->get_global_transform() * esq->get_bone_global_pose(esq->find_bone("Hips"))).origin.y;
    const double cabeza = (esq->get_global_transform() * esq->get_bone_global_pose(esq->find_bone("Head"))).origin.y;
    EXPECT_LT(cadera, 0.4);
    EXPECT_LT(cabeza, 0.6);
    const auto poses = cuerpo_sin_fuerza::leer_poses(esq->get_meta("poses_fisicas"));
    ASSERT_TRUE(poses.has_value());
    EXPECT_EQ(static_cast<int>(poses->size()), esq->get_bone_count());
    ASSERT_TRUE(vaquero->death->dropped_gun);
    EXPECT_NEAR(caida_arma::punto_mas_bajo(vaquero->death->gun_meshes), 0.015, 1e-9);
    RecordProperty("pasos_muerte", pasos);
}
