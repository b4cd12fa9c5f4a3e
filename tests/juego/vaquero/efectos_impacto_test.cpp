// Hit rings on the character and sparks on enemies.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh_instance_3d.h"
#include "entorno_vaquero.h"
#include "scripts/effects/chispas_impacto.h"
#include "scripts/effects/impacto_jugador.h"

using engine::Vector3;

namespace {

// Builds hit rings and sparks directly under the test root, without a cowboy, and checks their
// shape, timing and end. Some tests set an effect's moment by hand through aplicar, while others
// step physics and let its own clock run. An effect that has ended leaves its group, so the tests
// count group members instead of touching a pointer that may be freed.
class Efectos : public vaquero_test::EntornoVaquero {};

TEST_F(Efectos, ContactRingsStartInTurnAndEnd) {
    auto* marca = impacto_jugador::crear(root(), Vector3(0, 1, 0), Vector3(0, 0, 1), false);
    ASSERT_EQ(marca->anillos.size(), 3u);
    EXPECT_TRUE(marca->is_in_group("impactos_jugador"));
    EXPECT_EQ(marca->duracion, 0.55);
    // The third ring starts between these two moments: still hidden at 0.25 s, shown at 0.27 s.
    marca->aplicar(0.25);
    EXPECT_FALSE(marca->anillos[2]->is_visible());
    marca->aplicar(0.27);
    EXPECT_TRUE(marca->anillos[2]->is_visible());
    marca->aplicar(0.0);
    EXPECT_NEAR(marca->anillos[0]->get_basis().get_scale().x, 0.18 * 0.5, 1e-9);  // outer radius 0.045
    // 32 steps are 0.533 s, just short of the 0.55 s lifetime, and two more make 0.567 s. The
    // aplicar calls above must not have moved the mark's own clock, or it would be gone already.
    step_physics(32);
    EXPECT_EQ(tree().get_node_count_in_group("impactos_jugador"), 1);
    step_physics(2);
    EXPECT_EQ(tree().get_node_count_in_group("impactos_jugador"), 0);
}

TEST_F(Efectos, ZeroAndVerticalNormalsStillGiveAValidFacing) {
    auto* cero = impacto_jugador::crear(root(), Vector3(), Vector3(), true);
    // A zero normal gives no direction to face, so the mark falls back to facing -z.
    EXPECT_LT((-cero->get_global_basis().z - Vector3(0, 0, -1)).length(), 1e-9);
    // A normal along y is parallel to the usual up vector, where a facing built from the two has
    // no sideways axis and could turn out non-finite.
    auto* arriba = impacto_jugador::crear(root(), Vector3(), Vector3(0, 1, 0), true);
    EXPECT_TRUE(arriba->get_global_basis().is_finite());
    EXPECT_LT((-arriba->get_global_basis().z - Vector3(0, 1, 0)).length(), 1e-9);
    EXPECT_EQ(arriba->anillos.size(), 2u);
    EXPECT_EQ(arriba->fragmentos.size(), 7u);
    EXPECT_NE(arriba->nucleo.get(), nullptr);
}

// Marks share their shapes but not their looks: each fades on its own.
TEST_F(Efectos, MarksShareTheirMeshesAndFadeOnTheirOwnMaterials) {
    auto* a = impacto_jugador::crear(root(), Vector3(), Vector3(0, 0, 1), true);
    auto* b = impacto_jugador::crear(root(), Vector3(1, 0, 0), Vector3(0, 0, 1), true);
    auto* contacto = impacto_jugador::crear(root(), Vector3(), Vector3(0, 0, 1), false);
    ASSERT_TRUE(a->nucleo.get() && b->nucleo.get());
    // Different ring indices are compared on purpose: one mesh serves all these rings, so changing
    // it for one mark would change the others.
    EXPECT_EQ(a->anillos[0]->get_mesh(), b->anillos[1]->get_mesh());
    EXPECT_EQ(a->anillos[0]->get_mesh(), contacto->anillos[2]->get_mesh());
    EXPECT_EQ(a->nucleo->get_mesh(), b->nucleo->get_mesh());
    EXPECT_EQ(a->fragmentos[0].nodo->get_mesh(), b->fragmentos[6].nodo->get_mesh());
    EXPECT_NE(a->anillos[0]->material_override, b->anillos[0]->material_override);
    // The two marks are set to different moments. With a shared material the second call would
    // overwrite the first, and both alphas would read the same.
    a->aplicar(0.5);
    b->aplicar(0.0);
    auto alfa = [](engine::MeshInstance3D* m) {
        return static_cast<const engine::StandardMaterial3D*>(m->material_override.get())->albedo_color->a;
    };
    EXPECT_LT(alfa(a->anillos[0].get()), alfa(b->anillos[0].get()));
    EXPECT_LT(alfa(a->nucleo.get()), alfa(b->nucleo.get()));
}

TEST_F(Efectos, PausedEffectsStandStill) {
    auto* marca = impacto_jugador::crear(root(), Vector3(), Vector3(0, 0, 1), false);
    auto* chispas = chispas_impacto::crear(root(), Vector3(), Vector3(0, 1, 0));
    tree().set_paused(true);
    // One second is longer than the mark's 0.55 s life, so a clock that ran on during the pause
    // would have ended it.
    step_physics(60);
    EXPECT_EQ(marca->transcurrido, 0.0);
    EXPECT_EQ(chispas->elapsed, 0.0);
}

TEST_F(Efectos, DroneBurstIsBiggerLongerAndFlashes) {
    auto* normal = chispas_impacto::crear(root(), Vector3(), Vector3(0, 1, 0), 1.0);
    auto* dron = chispas_impacto::crear(root(), Vector3(), Vector3(0, 1, 0), 1.6);
    EXPECT_EQ(normal->sparks.size(), 10u);
    // The number of sparks follows the scale: 10 at 1.0 and 10 x 1.6 = 16 here.
    EXPECT_EQ(dron->sparks.size(), 16u);
    EXPECT_EQ(normal->flash.get(), nullptr);
    ASSERT_NE(dron->flash.get(), nullptr);
    EXPECT_EQ(dron->lifetime, 0.45);
    EXPECT_TRUE(dron->is_in_group("chispas_impacto"));
    step_physics(6);  // 0.1 s: the flash is gone
    EXPECT_FALSE(dron->flash->is_visible());
    step_physics(16);  // 0.367 s: the plain burst ended, the drone's goes on
    EXPECT_EQ(tree().get_node_count_in_group("chispas_impacto"), 1);
    // 28 steps in all are 0.467 s, just past the larger burst's 0.45 s.
    step_physics(6);
    EXPECT_EQ(tree().get_node_count_in_group("chispas_impacto"), 0);
}

}  // namespace
