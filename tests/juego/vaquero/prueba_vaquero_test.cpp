// Headless run of the developer scene: 20 s against the practice target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene_registry.h"
#include "entorno_vaquero.h"
#include "scenes/characters/registro_escenas_vaquero.h"
#include "scenes/tests/prueba_vaquero.h"
#include "tests/support/signal_watcher.h"

using engine::Vector3;

namespace {

class PruebaVaquero : public vaquero_test::EntornoVaquero {
protected:
    void SetUp() override { registrar_escenas_vaquero(); }
    void TearDown() override { engine::SceneRegistry::clear(); }
};

TEST_F(PruebaVaquero, TwentySecondsSixteenShotsAllHitPoseStaysSound) {
    root()->add_child(escenas::construir_prueba_vaquero());
    auto* escena = root()->get_child(0);
    auto* v = escena->get_node<cowboy_humano_base>("Vaquero");
    auto* diana = escena->get_node<diana_practica>("EnemigoPrueba");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(diana, nullptr);
    engine::Skeleton3D* esq = v->pistol->rig.get();
    ASSERT_NE(esq, nullptr);
    // Watching starts before the first step, so a shot in the opening frame is counted too.
    auto disparos = juego_test::watch(v->shooting->disparo_realizado);
    // Once false it stays false, so a single broken frame out of the 1200 fails the test even if
    // the pose recovers.
    bool finita = true;
    // Largest gap seen between a posed bone length and the chain's own length, over both arms and
    // all frames. A NaN distance would lose each comparison in std::max and leave this unchanged,
    // which is why finiteness is tracked separately.
    double peor_largo = 0.0;
    for (int i = 0; i < 20 * 60; ++i) {
        step(1);
        finita = finita && vaquero_test::pose_finita(*esq);
        for (const ArmChain& a : v->pistol->arms) {
            const Vector3 s = esq->get_bone_global_pose(a.upper).origin;
            const Vector3 e = esq->get_bone_global_pose(a.elbow).origin;
            const Vector3 w = esq->get_bone_global_pose(a.hand).origin;
            peor_largo = std::max({peor_largo, std::fabs(s.distance_to(e) - a.upper_length()),
                                   std::fabs(e.distance_to(w) - a.forearm_length())});
        }
    }
    step_physics(10);  // the last bullet lands
    EXPECT_EQ(disparos.count(), 16u);
    // Equal to the shot count, so no bullet missed and none was counted twice.
    EXPECT_EQ(diana->impactos, 16);
    EXPECT_TRUE(finita);
    EXPECT_LT(peor_largo, 1e-4);
    // An empty group shows that bullets leave the tree after landing instead of piling up.
    EXPECT_EQ(tree().get_node_count_in_group("proyectiles_prueba"), 0);
}

}  // namespace
