/*
 * Drops the revolvers of a dying character and checks where they start, how they settle and which
 * node carries them. The fixture stands the character on its spot, a test may add a left gun, and
 * then the kill and counted physics steps drive the rest. The right gun's fall is tracked in the
 * fields of the character's death object, while the left one is an arma_caida node that processes
 * its own fall. Step counts matter, because the drop happens on the eighth step after the kill.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "figura_prueba.h"
#include "scripts/effects/arma_caida.h"

using namespace muerte_test;
using juego_test::kStep;

namespace {

// The character dies standing 0.3 above the ground (on a crate, say): the
// guns settle at that height whatever lies beneath.
class ArmasCaidas : public EntornoMuerte {
protected:
    ArmasCaidas() { jugador = poner_personaje({0.5, 0.3, 1.0}); }

    // Has to run before the kill, as both callers do. The offset is local to the character, so
    // -0.3 on x puts the gun on its left side.
    void hacer_doble() {
        izquierda = poner_revolver(jugador, "PistolaIzquierda");
        izquierda->set_position({-0.3, 1.0, -0.2});
        jugador->shooting->left_gun = izquierda;
        jugador->shooting->dual = true;
    }
    // Normalised so that a scaled gun still gives a unit vector for the dot product.
    Vector3 arriba_de(engine::Node3D* n) { return n->get_global_basis().y.normalized(); }

    apuntar_objetivo* jugador = nullptr;
    engine::Node3D* izquierda = nullptr;
};

}  // namespace

TEST_F(ArmasCaidas, TheHeldGunFallsFromWhereItWasAndRestsJustAboveTheFloor) {
    step_physics(2);
    engine::Node3D* pistola = jugador->pistol->gun.get();
    ASSERT_NE(pistola, nullptr);
    engine::Node3D* tambor = dynamic_cast<engine::Node3D*>(pistola->get_node("Tambor"));
    // A rotation of 0.7 makes the later check mean something: the copy's drum must match
    // chamber_rest although its source was turned.
    tambor->set_rotation({0, 0, 0.7});  // turned mid-reload
    matar(jugador);
    step_physics(7);
    // Seven steps after the blow the gun is still in the hand, and the eighth drops it. Moving the
    // drop by a single step fails one of the two checks.
    EXPECT_FALSE(jugador->death->dropped_gun);
    EXPECT_TRUE(pistola->is_visible());
    step_physics(1);
    engine::Node3D* copia = jugador->death->dropped_gun.get();
    ASSERT_NE(copia, nullptr);
    EXPECT_EQ(copia->get_name(), "PistolaCaida");
    // The copy is a sibling of the character and not its child, so moving the character does not
    // drag the fallen gun along.
    EXPECT_EQ(copia->get_parent(), jugador->get_parent());
    EXPECT_TRUE(copia->is_in_group("visuales_repeticion"));
    // The original is hidden in the same step that shows the copy, so two guns are not seen at
    // once.
    EXPECT_FALSE(pistola->is_visible());
    EXPECT_TRUE(copia->is_visible());
    // One step of fall away from where the gun was at the first death step.
    EXPECT_LT(copia->get_global_position().distance_to(jugador->death->gun_start.origin), 0.01);
    EXPECT_FALSE(dynamic_cast<engine::Node3D*>(copia->get_node("SalidaProyectil/LlamaradaDisparo"))->is_visible());
    EXPECT_TRUE(
        dynamic_cast<engine::Node3D*>(copia->get_node("Tambor"))->get_transform().is_equal_approx(jugador->pistol->chamber_rest));
    // The flash is hidden, so it does not count for the lowest point.
    EXPECT_EQ(jugador->death->gun_meshes.size(), 3u);

    step_physics(100);
    EXPECT_TRUE(jugador->death->gun_grounded);
    // An exact match after 100 steps shows that the settle time stops at its limit and does not
    // keep adding up.
    EXPECT_DOUBLE_EQ(jugador->death->gun_settle, caida_arma::TIEMPO_ASENTADO);
    // The character's height of 0.3 plus a gap of 0.015 puts the lowest mesh point at 0.315.
    EXPECT_NEAR(caida_arma::punto_mas_bajo(jugador->death->gun_meshes), 0.3 + 0.015, 1e-9);
    EXPECT_LT(copia->get_global_basis().get_rotation_quaternion().angle_to(
                  jugador->death->gun_rest_basis.get_rotation_quaternion()),
              1e-6);
    // It went off to the character's right and forward while falling.
    const Vector3 d = copia->get_global_position() - jugador->death->gun_start.origin;
    EXPECT_GT(d.dot(jugador->get_global_basis().x), 0.0);
    // With dual unset no left gun may fall.
    EXPECT_EQ(jugador->get_parent()->find_child("PistolaIzquierdaCaida", false), nullptr);
}

TEST_F(ArmasCaidas, DualGunsBothFallAndLieOnOppositeSides) {
    hacer_doble();
    step_physics(2);
    // Taken before the kill, as the reference for both the drop point and the drift to the left.
    const Transform3D antes = izquierda->get_global_transform();
    matar(jugador);
    step_physics(8);
    arma_caida* segunda = jugador->death->dropped_left.get();
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(segunda->get_name(), "PistolaIzquierdaCaida");
    EXPECT_EQ(segunda->get_parent(), jugador->get_parent());
    EXPECT_TRUE(segunda->is_in_group("visuales_repeticion"));
    EXPECT_FALSE(izquierda->is_visible());
    EXPECT_LT(segunda->get_global_position().distance_to(antes.origin), 0.01);
    ASSERT_EQ(segunda->get_child_count(), 1);
    // The gun copy hangs under the falling node with an identity transform, so the node's own
    // global transform is also the gun's.
    EXPECT_TRUE(dynamic_cast<engine::Node3D*>(segunda->get_child(0))->get_transform().is_equal_approx(Transform3D()));
    // The group holds the outer node, not the gun inside it as well.
    EXPECT_FALSE(segunda->get_child(0)->is_in_group("visuales_repeticion"));

    step_physics(120);
    EXPECT_TRUE(segunda->grounded);
    // Once grounded the node turns off its own physics processing, so later steps leave it where
    // it lies.
    EXPECT_FALSE(segunda->is_physics_processing());
    EXPECT_NEAR(segunda->lowest(), 0.3 + 0.015, 1e-9);
    EXPECT_NEAR(caida_arma::punto_mas_bajo(jugador->death->gun_meshes), 0.3 + 0.015, 1e-9);
    // Lying on their sides, the tops of the two guns point opposite ways.
    const Vector3 arriba_derecha = arriba_de(jugador->death->dropped_gun.get());
    const Vector3 arriba_izquierda = arriba_de(segunda);
    EXPECT_NEAR(arriba_derecha.y, 0.0, 1e-6);
    EXPECT_NEAR(arriba_izquierda.y, 0.0, 1e-6);
    // A dot product below -0.99 keeps the two tops within about 8 degrees of exactly opposite.
    EXPECT_LT(arriba_derecha.dot(arriba_izquierda), -0.99);
    // The second one went off to the left.
    EXPECT_LT((segunda->get_global_position() - antes.origin).dot(jugador->get_global_basis().x), 0.0);
}

TEST_F(ArmasCaidas, TheSecondGunStandsStillWhilePaused) {
    hacer_doble();
    matar(jugador);
    // Ten steps go just past the drop on the eighth, so the pause comes soon after the second gun
    // is let go.
    step_physics(10);
    arma_caida* segunda = jugador->death->dropped_left.get();
    ASSERT_NE(segunda, nullptr);
    const Transform3D t = segunda->get_global_transform();
    tree().set_paused(true);
    step_physics(20);
    EXPECT_EQ(segunda->get_global_transform(), t);
}

// In the first case the y part is dropped and (0, -0.5, -1) becomes (0, 0, -1). In the third
// nothing horizontal is left, so the fallback (0, 0, -1) is used as it is.
TEST(OrientacionReposo, LevelsTheForwardAndFallsBackWhenItPointsUpOrDown) {
    struct Caso {
        Vector3 adelante, respaldo, esperado;
    } casos[] = {
        {{0, -0.5, -1}, {1, 0, 0}, {0, 0, -1}},
        {{0.01, 1, 0}, {1, 0, 0}, {1, 0, 0}},
        {{0, -1, 0}, {0, 0, -1}, {0, 0, -1}},
    };
    for (const Caso& c : casos) {
        const Basis b = caida_arma::orientacion_reposo(c.adelante, c.respaldo, engine::math::PI / 2);
        EXPECT_TRUE((-b.z).is_equal_approx(c.esperado));
        // Turned a quarter about its own -z: the top lies along the looking basis' +x.
        EXPECT_NEAR(b.y.y, 0.0, 1e-9);
        // For a forward of (0, 0, -1) the looking basis is the identity, so the gun's top, once
        // (0, 1, 0), ends at (1, 0, 0).
        EXPECT_TRUE(b.y.is_equal_approx(Basis::looking_at(c.esperado).x));
    }
}
