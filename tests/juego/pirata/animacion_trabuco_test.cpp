// The pirate's arm animator on the real pirate scene: draw and fire, the kick,
// the reload's ramrod and cartridge windows, the hands on their grips through
// the reload, and the arm order of a turned pirate.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/math_util.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/characters/pirata/porte_trabuco.h"
#include "tests/juego/pirata/entorno_pirata.h"

using engine::Transform3D;
using engine::Vector3;
using pirata_test::animador;
using pirata_test::arma;
using pirata_test::palma;

namespace {

// Global poses are used because a parent's bad value also reaches its children. It stops at the
// first bone that is not finite.
bool pose_finita(const engine::Skeleton3D& esq) {
    for (int i = 0; i < esq.get_bone_count(); ++i)
        if (!esq.get_bone_global_pose(i).is_finite()) return false;
    return true;
}

// Puts a pirate and a target four units away along -z in each test. Some tests let physics run the
// weapon and animator together; others call advance directly to control the time.
class AnimacionTrabuco : public pirata_test::EntornoPirata {
protected:
    void SetUp() override {
        p = pirata_test::poner_pirata(*this);
        diana = pirata_test::poner_diana(*this, {0.0, 0.0, -4.0});
    }
    // Steps until the first discharge; false when none comes within 5 s.
    bool hasta_primer_disparo() {
        // 300 steps at 60 per second are the 5 s. The loop ends in the very step of the discharge,
        // which is what lets a test compare the shot's time with the animator's clock exactly.
        for (int i = 0; i < 300 && arma(p)->shots_fired == 0; ++i) step_physics(1);
        return arma(p)->shots_fired > 0;
    }
    engine::MeshInstance3D* malla(const char* ruta) { return p->get_node<engine::MeshInstance3D>(ruta); }
    pirata* p = nullptr;
    diana_practica* diana = nullptr;
};

TEST_F(AnimacionTrabuco, DesenfundaAlHombroDisparaYRetrocede) {
    animacion_trabuco_juego* a = animador(p);
    ASSERT_FALSE(a->inerte());
    // Fifteen entries for each of the two hands; the entries of hand i begin at i * 15.
    EXPECT_EQ(a->finger_data.size(), 30u);
    ASSERT_TRUE(hasta_primer_disparo());
    EXPECT_DOUBLE_EQ(a->progress, 1.0) << "firing needs the full draw";
    EXPECT_TRUE(pose_finita(*a->rig.get()));
    EXPECT_DOUBLE_EQ(a->last_shot[0], a->clock) << "the kick shows in the discharge's own step";
    // The gun is shown at 0.8 with its butt near the gun-side shoulder.
    const Transform3D g = p->get_node<engine::Node3D>("Pistola")->get_transform();
    // Rotation keeps the length of a basis column, so that length is the scale alone.
    EXPECT_NEAR(g.basis.x.length(), porte_trabuco::ESCALA_ARMA, 1e-9);
    // The pirate stands in profile: the hips are turned.
    engine::Skeleton3D* esq = a->rig.get();
    const int cadera = esq->find_bone("Hips");
    // Compares the posed rotation with the rest one as an angle in radians, so the axis and sign
    // of the turn do not matter.
    EXPECT_GT(esq->get_bone_pose(cadera).basis.get_rotation_quaternion().angle_to(
                  esq->get_bone_rest(cadera).basis.get_rotation_quaternion()),
              0.3);
}

TEST_F(AnimacionTrabuco, SinObjetivoVuelveALaCaderaAlRitmoDelDesenfunde) {
    animacion_trabuco_juego* a = animador(p);
    // Starts from a full draw set by hand, so the way down can be timed without waiting for a
    // shot.
    a->progress = 1.0;
    diana->alive = false;
    step_physics(6);
    // Six steps are 0.1 s and the full travel takes 0.55 s, so progress falls by 0.1 / 0.55, from
    // 1 to about 0.818.
    EXPECT_NEAR(a->progress, 1.0 - 6.0 / 60.0 / 0.55, 1e-9);
    step_physics(60);
    // Sixty more steps are longer than the rest of the travel, so the exact zero also shows that
    // progress stops there and does not go negative.
    EXPECT_DOUBLE_EQ(a->progress, 0.0);
    const Transform3D reposo = porte_trabuco::arma_reposo(false, 1.0);
    const Transform3D g = p->get_node<engine::Node3D>("Pistola")->get_transform();
    EXPECT_LT(g.origin.distance_to(reposo.origin), 0.01) << "carried low at the hip";
}

TEST_F(AnimacionTrabuco, LaRecargaMuestraBaquetaYCartuchoEnSusVentanas) {
    ASSERT_TRUE(hasta_primer_disparo());
    disparo_trabuco* w = arma(p);
    animacion_trabuco_juego* a = animador(p);
    ASSERT_GT(w->reload_remaining, 0.0);
    const double progreso = a->progress;
    engine::MeshInstance3D* baqueta = malla("Pistola/BaquetaJuego");
    engine::MeshInstance3D* cartucho = malla("Pistola/CartuchoCarga");
    engine::MeshInstance3D* propia = malla("Pistola/Baqueta_madera");
    ASSERT_TRUE(baqueta && cartucho && propia);
    int con_baqueta = 0, con_cartucho = 0;
    double peor_agarre = 0.0;
    while (w->reload_remaining > 0.0) {
        // The animator reads the reload before the weapon counts it down.
        const double r = 1.0 - w->reload_remaining / w->reload_seconds;
        // r is taken before this step because the pose made in it answers to the earlier value;
        // reading it afterwards would shift each window by one step.
        step_physics(1);
        // Steps that fall on a window's edge are left out, since rounding may put them on either
        // side. With 180 steps, step 72 gives r = 0.4 and step 162 gives 0.9.
        const bool cerca = [&] {
            for (double b : {0.12, 0.4, 0.52, 0.9})
                if (std::fabs(r - b) < 1e-6) return true;
            return false;
        }();
        if (!cerca) {
            EXPECT_EQ(baqueta->is_visible(), r >= 0.52 && r < 0.9) << "r " << r;
            EXPECT_EQ(propia->is_visible(), !baqueta->is_visible()) << "r " << r;
            EXPECT_EQ(cartucho->is_visible(), r >= 0.12 && r < 0.4) << "r " << r;
        }
        con_baqueta += baqueta->is_visible();
        con_cartucho += cartucho->is_visible();
        // The step that ends the reload is not checked, as the draw is free to move again from
        // there.
        if (w->reload_remaining > 0.0) EXPECT_DOUBLE_EQ(a->progress, progreso) << "the draw holds during a reload";
        // The gun arm never leaves the gun's grip.
        const Vector3 agarre = a->gun_hand(0, p->get_node<engine::Node3D>("Pistola")).origin;
        peor_agarre = std::max(peor_agarre, palma(p, 0).distance_to(agarre));
    }
    // The reload lasts 180 steps. The ramrod's window from 0.52 to 0.9 is 0.38 of them, about 68,
    // and the cartridge's from 0.12 to 0.4 is 0.28, about 50; the margin of 2 covers the edges.
    EXPECT_NEAR(con_baqueta, 0.38 * 180, 2);
    EXPECT_NEAR(con_cartucho, 0.28 * 180, 2);
    EXPECT_LE(peor_agarre, 0.001) << "grip error through the reload";
    EXPECT_FALSE(baqueta->is_visible());
    EXPECT_FALSE(cartucho->is_visible());
    EXPECT_TRUE(pose_finita(*a->rig.get()));
}

TEST_F(AnimacionTrabuco, DosTrabucosCadaManoEnSuEmpunaduraYRecargaUnoTrasOtro) {
    // Set before any step, so the pirate already has both guns at the first discharge.
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    ASSERT_TRUE(hasta_primer_disparo());
    animacion_trabuco_juego* a = animador(p);
    disparo_trabuco* w = arma(p);
    ASSERT_TRUE(a->dual);
    ASSERT_NE(a->guns[1].get(), a->guns[0].get());
    for (int i = 0; i < 2; ++i) EXPECT_LE(palma(p, i).distance_to(a->gun_hand(i, a->guns[i].get()).origin), 0.001);
    // With two guns the first discharge need not begin the reload, so up to 60 more steps are
    // allowed for it.
    for (int i = 0; i < 60 && w->reload_remaining <= 0.0; ++i) step_physics(1);
    ASSERT_GT(w->reload_remaining, 0.0);
    engine::MeshInstance3D* baqueta_izquierda = dynamic_cast<engine::MeshInstance3D*>(
        a->guns[1]->get_node_or_null("BaquetaJuego"));
    ASSERT_NE(baqueta_izquierda, nullptr);
    // Sightings of the left ramrod are kept apart by half of the reload: below 0.5 gun 0 is
    // loaded, from there on gun 1.
    bool izquierda_vista_antes = false, izquierda_vista_despues = false;
    double peor = 0.0;
    while (w->reload_remaining > 0.0) {
        const double r = 1.0 - w->reload_remaining / w->reload_seconds;
        step_physics(1);
        (r < 0.5 ? izquierda_vista_antes : izquierda_vista_despues) |= baqueta_izquierda->is_visible();
        // The arm whose gun is being loaded holds it.
        const int activa = r < 0.5 ? 0 : 1;
        // Steps within 0.01 of the change of guns are skipped, because the hands are passing from
        // one gun to the other.
        if (std::fabs(r - 0.5) > 0.01)
            peor = std::max(peor, palma(p, activa).distance_to(a->gun_hand(activa, a->guns[activa].get()).origin));
    }
    EXPECT_FALSE(izquierda_vista_antes) << "the right gun is loaded first";
    EXPECT_TRUE(izquierda_vista_despues);
    EXPECT_LE(peor, 0.001);
    for (int i = 0; i < 2; ++i) EXPECT_LE(palma(p, i).distance_to(a->gun_hand(i, a->guns[i].get()).origin), 0.001);
}

TEST_F(AnimacionTrabuco, UnPirataGiradoOrdenaLosBrazosComoUnoDeFrente) {
    auto girado = escenas::construir_pirata();
    girado->set_name("Girado");
    // A half turn swaps left and right in world space, so an arm order taken from world positions
    // would come out reversed here.
    girado->set_rotation({0.0, engine::math::PI, 0.0});
    girado->set_position({5, 0, 0});
    pirata* g = add(std::move(girado));
    animacion_trabuco_juego* a = animador(p);
    animacion_trabuco_juego* b = animador(g);
    ASSERT_FALSE(b->inerte());
    for (int i = 0; i < 2; ++i) {
        // Bones are compared by name, which ties each arm index to the same hand on both pirates.
        EXPECT_EQ(b->rig->get_bone_name(b->arms[i].hand), a->rig->get_bone_name(a->arms[i].hand));
        EXPECT_EQ(b->finger_data[i * 15].side, a->finger_data[i * 15].side);
    }
    // Arm 0 is on the model's right (+x).
    const Vector3 hombro = porte_trabuco::esqueleto_a_modelo(g, b->rig.get(), b->arms[0].upper_rest.origin);
    EXPECT_GT(hombro.x, 0.0);
}

TEST_F(AnimacionTrabuco, CabeceoHaciaUnObjetivoMuyAltoOMuyBajo) {
    animacion_trabuco_juego* a = animador(p);
    diana->set_position({0, 40, -0.5});
    // A zero step updates the aim without letting time pass. The target is almost straight above,
    // near 1.56 rad, so the pitch is held at 0.9 and then 0.176 is taken off, giving 0.724.
    a->advance(0.0, true, diana);
    EXPECT_NEAR(a->aim_pitch, 0.9 - 0.176, 1e-9);
    diana->set_position({0, -40, -0.5});
    a->advance(0.0, true, diana);
    // The offset is subtracted after the limit, so the two ends are not symmetric: looking down
    // gives -1.076.
    EXPECT_NEAR(a->aim_pitch, -0.9 - 0.176, 1e-9);
}

TEST_F(AnimacionTrabuco, ElRetrocesoDuraDoscientosTreintaMilisegundos) {
    animacion_trabuco_juego* a = animador(p);
    a->progress = 1.0;
    // Poses the gun at full draw with no time passing, as the reference for both comparisons
    // below.
    a->advance(0.0, true, diana);
    const Transform3D quieto = p->get_node<engine::Node3D>("Pistola")->get_transform();
    a->trigger_recoil(false);
    a->advance(0.0, true, diana);
    const Transform3D golpe = p->get_node<engine::Node3D>("Pistola")->get_transform();
    EXPECT_GT(golpe.origin.distance_to(quieto.origin), 0.015);
    // The first call spends the 0.23 s; the second, of zero length, poses the gun with that time
    // already counted, so the result does not depend on whether advance moves its clock before or
    // after posing.
    a->advance(0.23, true, diana);
    a->advance(0.0, true, diana);
    EXPECT_LT(p->get_node<engine::Node3D>("Pistola")->get_transform().origin.distance_to(quieto.origin), 1e-6);
}

}  // namespace
