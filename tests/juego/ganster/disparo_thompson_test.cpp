// The Thompson's fire control: its stats, the spread cone, the wider
// alignment test, and a long burst at a target 4 m ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "entorno_ganster.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/tests/proyectil_prueba.h"

using engine::Vector3;

namespace {

using ganster_test::animador;
using ganster_test::arma;
namespace m = engine::math;

// Each test runs on the shared fixture, so the aim the Thompson reads is the fixture's punteria, 0
// until a test sets it.
class DisparoThompson : public ganster_test::EntornoGanster {};

TEST_F(DisparoThompson, CuarentaDisparosEnDiezSegundosTodosEnElBlanco) {
    auto* g = ganster_test::poner_ganster(*this);
    auto* diana = ganster_test::poner_diana(*this, Vector3(0.4, 0, -4.0));
    // The path starts at the gangster and goes up to his parent, so target and gangster must be
    // siblings there.
    g->target_path = "../Diana";
    int pasos = 0;
    // Ends at the fortieth shot or after 600 steps, ten seconds at 60 steps a second. The lower
    // bound below comes from 38 gaps of 0.125 s plus 3 s of reload: 7.75 s, or 465 steps, less 2
    // of slack.
    for (; pasos < 600 && arma(g)->shots_fired < 40; ++pasos) step();
    EXPECT_EQ(arma(g)->shots_fired, 40);
    EXPECT_LE(pasos, 600);
    // Two magazines with one reload between: 2 x 20 shots at 8 a second and 3 s.
    EXPECT_GT(pasos, static_cast<int>((19 * 2 * 0.125 + 3.0) * 60) - 2);
    for (int i = 0; i < 30; ++i) step();  // the last bullets arrive
    EXPECT_EQ(diana->impactos, 40);
    EXPECT_GT(arma(g)->reload_remaining, 0.0);  // the second magazine is spent
}

TEST_F(DisparoThompson, LaDispersionSeEstrechaConLaPunteria) {
    // Pairs of aim and cone in degrees: a point of aim takes one degree off 12, so 5 leaves 7.
    // Past 12 the cone stays at 0, and a negative aim does not widen it.
    const std::pair<double, double> casos[] = {{0, 12}, {5, 7}, {12, 0}, {20, 0}, {-3, 12}};
    disparo_thompson t;
    for (const auto& [punteria_, grados] : casos) {
        // Writes the fixture's member, which the characteristic service returns, so the same
        // weapon object must answer with the new aim.
        punteria = punteria_;
        EXPECT_DOUBLE_EQ(t.dispersion_grados(), grados) << punteria_;
    }
}

TEST_F(DisparoThompson, CadaDireccionCaeDentroDelConoYLoLlena) {
    engine::Node3D boca;
    boca.set_rotation(Vector3(0.2, -0.7, 0.1));
    // The muzzle fires along its local -Z, so the cone's axis is the negated z column of its
    // basis.
    const Vector3 eje = -boca.get_global_basis().z.normalized();
    for (double p : {0.0, 5.0}) {
        punteria = p;
        disparo_thompson t;
        // A fixed seed makes the coverage check below repeatable.
        t.dispersion_rng.set_seed(99);
        // The spread is the full opening, so a shot strays by half of it at most: 6 degrees at aim
        // 0, 3.5 at aim 5.
        const double mitad = m::deg_to_rad(t.dispersion_grados()) / 2.0;
        double mayor = 0.0;
        for (int i = 0; i < 4000; ++i) {
            const Vector3 d = t.direccion_disparo(&boca);
            ASSERT_NEAR(d.length(), 1.0, 1e-9);
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // NaN; the clamp prevents that.
            mayor = std::max(mayor, std::acos(std::clamp(d.dot(eje), -1.0, 1.0)));
        }
        // The two bounds work together: no shot leaves the cone, and the widest of 4000 gets
        // within 3 percent of its edge, so a generator that bunched shots near the axis would
        // fail.
        EXPECT_LE(mayor, mitad + 1e-9);
        EXPECT_GT(mayor, mitad * 0.97);
    }
    punteria = 12.0;
    disparo_thompson recto;
    EXPECT_LT(recto.direccion_disparo(&boca).distance_to(eje), 1e-9);
}

TEST_F(DisparoThompson, AlineadaMientrasElConoAlcanceLaEsfera) {
    disparo_thompson t;
    auto* diana = ganster_test::poner_diana(*this, Vector3(0, 0, -10));
    // Puts the aim point at the target's own origin, level with the muzzle, so the x offset alone
    // decides the angle.
    diana->altura_mira = 0.0;
    auto* boca = add<engine::Node3D>();
    // Aside by r + spread at 10 m (r = 0.485, tan 6 deg x 10 = 1.051): just inside, then outside.
    const double r = diana->radius + proyectil_prueba::MARGEN_ESFERA;
    // Six degrees is half of the 12 degree cone at aim 0, the fixture's default.
    const double abierto = std::tan(m::deg_to_rad(6.0)) * 10.0;
    diana->set_position(Vector3(r + abierto - 0.01, 0, -10));
    EXPECT_TRUE(t.muzzle_aligned(boca, diana));
    diana->set_position(Vector3(r + abierto + 0.05, 0, -10));
    EXPECT_FALSE(t.muzzle_aligned(boca, diana));
    // On the axis but at the wrong end of it, so distance from the line of fire is not enough to
    // count as aligned.
    diana->set_position(Vector3(0, 0, 10));  // behind
    EXPECT_FALSE(t.muzzle_aligned(boca, diana));
    EXPECT_DOUBLE_EQ(t.dano_total(5.0), 10.0);
}

TEST_F(DisparoThompson, ConDosThompsonElConoSeAbreYAlternan) {
    auto* g = ganster_test::poner_ganster(*this);
    ganster_test::poner_diana(*this, Vector3(0.4, 0, -4.0));
    g->target_path = "../Diana";
    step();
    EXPECT_DOUBLE_EQ(g->arm_cone_degrees, 15.0);
    EXPECT_TRUE(g->weapon_aligned(3.0));
    arma(g)->dual = true;
    // The signal's first argument tells which gun fired; the counters start after dual is set, so
    // both guns are counted from the same moment.
    int izquierda = 0, derecha = 0;
    arma(g)->disparo_realizado.connect(g, [&](bool izq, int64_t, int64_t) { (izq ? izquierda : derecha) += 1; });
    for (int i = 0; i < 240; ++i) step();
    EXPECT_DOUBLE_EQ(g->arm_cone_degrees, 35.0);
    ASSERT_NE(arma(g)->left_gun.get(), nullptr);
    EXPECT_TRUE(arma(g)->left_gun->is_visible());
    EXPECT_GT(izquierda, 10);
    // Strict alternation can leave one gun a single shot ahead, never two.
    EXPECT_LE(std::abs(izquierda - derecha), 1);
    // Each gun is held by its own hand: the left gun near hand 1.
    apuntado_thompson* a = animador(g);
    engine::Skeleton3D* esq = a->rig.get();
    // The bone pose is relative to the skeleton, so the skeleton's global transform carries it to
    // world space before the distance is taken.
    const Vector3 mano = esq->get_global_transform().xform(esq->get_bone_global_pose(a->arms[1].hand).origin);
    EXPECT_LT(mano.distance_to(arma(g)->left_gun->get_global_position()), 0.25);
    // Both bores point at the target.
    const Vector3 mira = objetivos::punto_mira(g->get_parent()->get_node_or_null("Diana"));
    for (engine::Node3D* pistola : {a->gun.get(), arma(g)->left_gun.get()}) {
        auto* boca = pistola->get_node<engine::Node3D>("SalidaProyectil");
        const Vector3 hacia = (mira - boca->get_global_position()).normalized();
        // Cosine falls as the angle grows, so a dot product above cos 4 degrees means the bore is
        // less than 4 degrees off the target.
        EXPECT_GT((-boca->get_global_basis().z).normalized().dot(hacia), std::cos(m::deg_to_rad(4.0)))
            << pistola->get_name();
    }
}

}  // namespace
