/*
 * Kills a test figure and advances physics step by step, checking when the gun drops, the ragdoll
 * takes over and the death ends. The fixture supplies a ground collider at height 0 and one rigged
 * character; matar starts the death, step_physics carries it forward, and the tests read its
 * progress from the character's death object and the skeleton's pose metadata. Steps last 1/60 s,
 * so step counts stand for times: 168 is 2.8 s and 252 is 4.2 s. The last two tests use other
 * setups, one without a rig and one without a physics world.
 */
#include <gtest/gtest.h>

#include "engine/physics/physical_bone_3d.h"
#include "figura_prueba.h"
#include "scripts/effects/arma_caida.h"

using namespace muerte_test;
using juego_test::kStep;

namespace {

class LineaTiempo : public EntornoMuerte {
protected:
    // The base constructor has already attached the world and laid the ground. The skeleton is
    // reached through the pistol's rig, so esq is null if no rig was found.
    LineaTiempo() {
        jugador = poner_personaje();
        esq = esqueleto_de(jugador);
    }
    muerte_vaquero& muerte() { return *jugador->death; }
    apuntar_objetivo* jugador = nullptr;
    engine::Skeleton3D* esq = nullptr;
};

}  // namespace

TEST_F(LineaTiempo, GunDropsInTheEighthStepAndRagdollTakesOverAtOnePointFour) {
    ASSERT_NE(esq, nullptr);
    matar(jugador);
    // Steps count from 1, so 0 can mean "not seen yet" and each event keeps its first step.
    int paso_caida = 0, paso_ragdoll = 0;
    for (int paso = 1; paso <= 100; ++paso) {
        step_physics(1);
        if (!paso_caida && muerte().dropped_gun) paso_caida = paso;
        if (!paso_ragdoll && muerte().cuerpo_fisico->activo) paso_ragdoll = paso;
        // The replay finds no ragdoll poses until the ragdoll has stepped once.
        EXPECT_EQ(esq->has_meta("poses_fisicas"), paso_ragdoll != 0 && paso > paso_ragdoll) << paso;
    }
    EXPECT_EQ(paso_caida, 8);
    // 1.4 s is 84 steps; adding up 1/60 in floating point may fall just short of it, which moves
    // the takeover to step 85.
    EXPECT_TRUE(paso_ragdoll == 84 || paso_ragdoll == 85) << paso_ragdoll;
    EXPECT_TRUE(muerte().active);
    EXPECT_FALSE(muerte().finished);
    // About 15 steps after the takeover the stored poses must equal the current ones, so they have
    // to follow the ragdoll and not stay at its first step.
    const auto poses = cuerpo_sin_fuerza::leer_poses(esq->get_meta("poses_fisicas"));
    ASSERT_TRUE(poses.has_value());
    ASSERT_EQ(static_cast<int>(poses->size()), esq->get_bone_count());
    for (int i = 0; i < esq->get_bone_count(); ++i) EXPECT_TRUE((*poses)[i].is_equal_approx(esq->get_bone_pose(i)));
}

TEST_F(LineaTiempo, StartRecordsTheStandingCharacterAndPutsOutTheFlashes) {
    jugador->set_position({1, 0.25, -2});
    step_physics(3);
    const Transform3D arma = jugador->pistol->gun->get_global_transform();
    const Transform3D pose_brazo = esq->get_bone_pose(esq->find_bone("UpperArm.R"));
    // One step of countdown would leave about 0.083 and 0.033, so the zeros below prove that the
    // death clears both timers.
    jugador->pistol->recoil_remaining = 0.1;
    jugador->shooting->flash_remaining = 0.05;
    matar(jugador);
    step_physics(1);
    EXPECT_TRUE(muerte().active);
    // The floor height is the character's own 0.25, not the collider's top at 0.
    EXPECT_DOUBLE_EQ(muerte().floor_y, 0.25);
    EXPECT_TRUE(muerte().gun_start.is_equal_approx(arma));
    EXPECT_TRUE(muerte().initial[esq->find_bone("UpperArm.R")].is_equal_approx(pose_brazo));
    EXPECT_TRUE(muerte().start_hips.is_equal_approx(esq->get_bone_global_rest(esq->find_bone("Hips"))));
    EXPECT_EQ(jugador->pistol->recoil_remaining, 0.0);
    EXPECT_EQ(jugador->shooting->flash_remaining, 0.0);
    EXPECT_EQ(jugador->shooting->left_flash_remaining, 0.0);
}

TEST_F(LineaTiempo, EndsOnlyInTheWindowOnceTheBodyLiesStill) {
    matar(jugador);
    int pasos = 0;
    // The cap of 400 lies beyond the latest end at 252, so a death that never ends fails the test
    // instead of hanging it.
    while (!muerte().finished && pasos < 400) {
        step_physics(1);
        ++pasos;
        if (!muerte().finished) continue;
        EXPECT_GE(pasos, 168);  // 2.8 s
        EXPECT_LE(pasos, 252);  // 4.2 s
    }
    ASSERT_TRUE(muerte().finished);
    // This figure lies still before the latest end: the settle rule ended it.
    EXPECT_LT(pasos, 252);
    EXPECT_GE(muerte().cuerpo_fisico->reposo, cuerpo_sin_fuerza::REPOSO_NECESARIO);
    EXPECT_FALSE(muerte().cuerpo_fisico->activo);
    // The simulator is gone at the end of the step; its last pose stays.
    EXPECT_EQ(esq->find_child("CuerpoSinFuerza", false), nullptr);
    const auto poses = cuerpo_sin_fuerza::leer_poses(esq->get_meta("poses_fisicas"));
    ASSERT_TRUE(poses.has_value());
    for (int i = 0; i < esq->get_bone_count(); ++i) EXPECT_TRUE((*poses)[i].is_equal_approx(esq->get_bone_pose(i)));
    // Nothing moves after the end.
    const Transform3D cadera = esq->get_bone_global_pose(esq->find_bone("Hips"));
    step_physics(30);
    EXPECT_TRUE(esq->get_bone_global_pose(esq->find_bone("Hips")).is_equal_approx(cadera));
}

TEST_F(LineaTiempo, ARagdollThatKeepsMovingEndsInTheFirstStepAtMaxDuration) {
    matar(jugador);
    int pasos = 0;
    while (!muerte().finished && pasos < 400) {
        step_physics(1);
        ++pasos;
        // One restless hand: the quiet time never builds up.
        if (auto* mano = dynamic_cast<engine::PhysicalBone3D*>(
                esq->find_child(cuerpo_sin_fuerza::nombre_cuerpo("Hand.L"), true)))
            mano->set_angular_velocity({0, 0, 1.0});
    }
    ASSERT_TRUE(muerte().finished);
    EXPECT_EQ(pasos, 252);  // 4.2 s
}

TEST_F(LineaTiempo, PauseHoldsCollapseRagdollAndFallingGun) {
    matar(jugador);
    // Step 100 is past both the gun drop and the takeover, so the pause catches the ragdoll in
    // motion.
    step_physics(100);
    const double t = muerte().elapsed;
    const Transform3D cadera = esq->get_bone_global_pose(esq->find_bone("Hips"));
    tree().set_paused(true);
    step_physics(60);
    EXPECT_EQ(muerte().elapsed, t);
    EXPECT_TRUE(esq->get_bone_global_pose(esq->find_bone("Hips")).is_equal_approx(cadera));
    tree().set_paused(false);
    step_physics(1);
    EXPECT_GT(muerte().elapsed, t);
}

TEST_F(EntornoMuerte, ACharacterWithoutRigFinishesDyingAtOnce) {
    apuntar_objetivo* p = poner_personaje({}, false);
    ASSERT_EQ(esqueleto_de(p), nullptr);
    matar(p);
    step_physics(1);
    EXPECT_TRUE(p->death->finished);
    EXPECT_FALSE(p->death->active);
}

TEST(MuerteSinMundo, WithoutPhysicsTheCollapseHoldsAndTheDeathEndsAtDuration) {
    juego_test::SceneHarness h;
    ServiciosJugador::reiniciar();
    apuntar_objetivo* p = h.add(personaje());
    engine::Skeleton3D* esq = esqueleto_de(p);
    p->receive_contact_damage(1e6);
    int pasos = 0;
    while (!p->death->finished && pasos < 400) {
        h.step_physics(1);
        ++pasos;
    }
    ASSERT_TRUE(p->death->finished);
    // With no ragdoll to wait for, the end falls exactly on the earliest allowed step.
    EXPECT_EQ(pasos, 168);  // 2.8 s
    EXPECT_FALSE(esq->has_meta("poses_fisicas"));
    EXPECT_EQ(esq->find_child("CuerpoSinFuerza", false), nullptr);
    // Knelt: the hips stay where the collapse left them.
    EXPECT_NEAR(esq->get_bone_global_pose(esq->find_bone("Hips")).origin.y, 0.45, 1e-6);
}
