// The cowboy with two revolvers: draw, aim, alternate fire, recoil, reload
// and the holster, on the real cowboy scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/math_util.h"
#include "entorno_vaquero.h"
#include "scripts/characters/animacion_doble_pistola.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/effects/gestor_descartes_recarga.h"
#include "scripts/effects/pieza_descartada.h"
#include "tests/support/signal_watcher.h"

using engine::Transform3D;
using engine::Vector3;
using namespace vaquero_test;

namespace {

// Plays the two-gun cowboy on the full scene: each test places him and a target, steps the tree at
// 60 steps a second, then reads gun transforms, recoil timers, draw progress or the reload
// countdown. Gun 0 is the right one, a named child of the cowboy, and gun 1 is the left one, held
// by the shooting part and read only after some steps have run. Except in the long fight, shooting
// is switched off so that no shot disturbs the pose being measured. Poses are compared in skeleton
// space or relative to an earlier reading.
class DoblePistola : public EntornoVaquero {
protected:
    // The flag is set once the cowboy is in the tree but before any step, so the whole draw runs
    // with two guns. The mid-draw test skips this helper because it needs a draw begun with one.
    cowboy_humano_base* vaquero_doble(const Vector3& pos = {}) {
        cowboy_humano_base* v = poner_vaquero(*this, pos);
        v->shooting->dual = true;
        return v;
    }
    static engine::Node3D* arma(cowboy_humano_base* v, int i) {
        return i == 0 ? v->get_node<engine::Node3D>("Pistola") : v->shooting->left_gun.get();
    }
    // Gun origin in skeleton space.
    static Vector3 en_esqueleto(cowboy_humano_base* v, engine::Node3D* n) {
        // Undoing the rig's global transform removes the cowboy's place and heading, so the same
        // expected numbers hold wherever he stands. The skeleton's front is +z, which is why a
        // drawn gun has a positive z here while the target lies toward -z in the world.
        return v->pistol->rig->get_global_transform().affine_inverse().xform(n->get_global_position());
    }
    // Angle between a gun's bore and the line from its muzzle to the target's aim point.
    static double error_canon(engine::Node3D* pistola, engine::Node* diana) {
        auto* boca = pistola->get_node<engine::Node3D>("SalidaProyectil");
        const Vector3 hacia = (objetivos::punto_mira(diana) - boca->get_global_position()).normalized();
        const Vector3 canon = (-pistola->get_global_basis().z).normalized();
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; the clamp prevents that.
        return std::acos(std::clamp(canon.dot(hacia), -1.0, 1.0));
    }
};

}  // namespace

TEST_F(DoblePistola, BothGunsAreDrawnToTheirAimPointsAndPointAtAFarTarget) {
    cowboy_humano_base* v = vaquero_doble();
    diana_practica* diana = poner_diana(*this, {0, 0, -9}, "EnemigoPrueba");
    v->shooting_enabled = false;
    step(60);
    ASSERT_EQ(v->pistol->progress, 1.0);
    ASSERT_NE(v->shooting->left_gun.get(), nullptr);
    EXPECT_TRUE(v->shooting->left_gun->is_visible());
    EXPECT_TRUE(v->shooting->left_gun->is_in_group("visuales_repeticion"));
    for (int i = 0; i < 2; ++i) {
        // The left gun mirrors the right one across x: +0.235 and -0.235, which also gives the
        // 0.47 m between them checked after the loop.
        const double lado = i == 0 ? 1.0 : -1.0;
        const Vector3 p = en_esqueleto(v, arma(v, i));
        EXPECT_NEAR(p.x, lado * 0.235, 0.03) << "gun " << i;
        EXPECT_NEAR(p.y, 1.39, 0.04) << "gun " << i;
        EXPECT_NEAR(p.z, 0.53, 0.04) << "gun " << i;
        EXPECT_LT(engine::math::rad_to_deg(error_canon(arma(v, i), diana)), 1.0) << "gun " << i;
    }
    EXPECT_NEAR(en_esqueleto(v, arma(v, 0)).distance_to(en_esqueleto(v, arma(v, 1))), 0.47, 0.05);
    EXPECT_TRUE(pose_finita(*v->pistol->rig));
}

TEST_F(DoblePistola, ALongFightAlternatesBothGunsAtTwiceTheSingleRate) {
    cowboy_humano_base* v = vaquero_doble();
    poner_diana(*this, {1.5, 0, -7}, "EnemigoPrueba");
    std::vector<std::pair<int, bool>> disparos;  // step, left
    int paso = 0;
    // The lambda captures the loop counter by reference, so each shot is stored with the step
    // during which it was fired. The counter therefore has to be declared before the connection.
    v->shooting->disparo_realizado.connect(v, [&](bool izquierda, int64_t, int64_t) {
        disparos.emplace_back(paso, izquierda);
    });
    for (paso = 0; paso < 60 * 45; ++paso) step(1);
    ASSERT_GE(disparos.size(), 40u);
    // Strict alternation, the right gun first after every refill; within a
    // magazine the shots are half the single interval apart and the two guns'
    // counts stay within one of each other (the pair reloads as soon as the
    // right gun is empty: 8 right and 7 left from two magazines of 8).
    const double intervalo = 0.5 / v->shooting->shots_per_second;
    int en_cadencia = 0, izquierdos = 0, derechos = 0, cargadores = 0;
    for (size_t i = 0; i < disparos.size(); ++i) {
        // The first shot has no predecessor; the huge gap sends it into the branch that opens a
        // magazine and keeps index i - 1 from being read at 0.
        const double dt = i == 0 ? 1e9 : (disparos[i].first - disparos[i - 1].first) * juego_test::kStep;
        if (dt >= v->shooting->reload_seconds) {
            EXPECT_FALSE(disparos[i].second) << "the right gun opens each magazine";
            if (i > 0) {
                // Counts are checked when the next magazine opens, so the one still being fired
                // when the fight ends is not held to 8 and 7.
                EXPECT_EQ(derechos, 8);
                EXPECT_EQ(izquierdos, 7);
                ++cargadores;
            }
            izquierdos = derechos = 0;
        } else {
            EXPECT_NE(disparos[i].second, disparos[i - 1].second) << "shot " << i;
            EXPECT_GE(dt, intervalo - 1e-9);
            en_cadencia += dt <= intervalo + juego_test::kStep + 1e-9;
        }
        (disparos[i].second ? izquierdos : derechos) += 1;
        EXPECT_LE(std::abs(izquierdos - derechos), 1);
    }
    EXPECT_GE(cargadores, 3);
    // Every shot within a magazine came at the dual rate (one step of rounding).
    EXPECT_EQ(en_cadencia, static_cast<int>(disparos.size()) - 1 - cargadores);
}

TEST_F(DoblePistola, EachGunKicksOnlyOnItsOwnShot) {
    cowboy_humano_base* v = vaquero_doble();
    poner_diana(*this, {0, 0, -8}, "EnemigoPrueba");
    v->shooting_enabled = false;
    step(60);
    auto* doble = static_cast<animacion_doble_pistola*>(v->pistol->dual_animation.get());
    const Transform3D derecha_antes = arma(v, 0)->get_global_transform();
    const Transform3D izquierda_antes = arma(v, 1)->get_global_transform();
    v->pistol->trigger_recoil(true);
    // A zero delta rebuilds the pose without using up recoil time, so the left timer still holds
    // its full duration and the kick is seen at its start.
    v->pistol->advance(0.0, true, v->target.get());
    EXPECT_DOUBLE_EQ(doble->left_recoil, desenfundar_pistola::RECOIL_DURATION);
    EXPECT_DOUBLE_EQ(doble->right_recoil, 0.0);
    EXPECT_TRUE(arma(v, 0)->get_global_transform().is_equal_approx(derecha_antes));
    EXPECT_GT(arma(v, 1)->get_global_position().distance_to(izquierda_antes.origin), 0.02);
    step(14);  // 0.233 s
    EXPECT_DOUBLE_EQ(doble->left_recoil, 0.0);
    EXPECT_LT(arma(v, 1)->get_global_position().distance_to(izquierda_antes.origin), 0.002);
}

TEST_F(DoblePistola, AReloadSwingsBothCylindersOutAndEachGunThrowsItsCasesOnce) {
    cowboy_humano_base* v = vaquero_doble();
    poner_diana(*this, {0, 0, -8}, "EnemigoPrueba");
    v->shooting_enabled = false;
    step(60);
    ASSERT_EQ(v->pistol->progress, 1.0);
    // Setting the countdown to its full length starts a reload directly, without emptying the
    // magazines first.
    v->shooting->reload_remaining = v->shooting->reload_seconds;
    auto* t_der = v->get_node<engine::Node3D>("Pistola/Tambor");
    auto* t_izq = v->shooting->left_gun->get_node<engine::Node3D>("Tambor");
    const Vector3 der0 = t_der->get_position(), izq0 = t_izq->get_position();
    // Halfway through the reload the cylinders are out, to opposite sides.
    step(static_cast<int>(v->shooting->reload_seconds * 0.5 * 60));
    EXPECT_LT(t_der->get_position().x - der0.x, -0.05);
    EXPECT_GT(t_izq->get_position().x - izq0.x, 0.05);
    EXPECT_TRUE(v->get_node<engine::Node3D>("Pistola/Yugo")->is_visible());
    auto* gestor = dynamic_cast<gestor_descartes_recarga*>(root()->get_node_or_null("DescartesRecarga"));
    ASSERT_NE(gestor, nullptr);
    int derecha = 0, izquierda = 0;
    const Vector3 x = v->get_global_basis().x.normalized();
    for (engine::Node* n : gestor->get_children()) {
        auto* p = dynamic_cast<pieza_descartada*>(n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tipo, "casquillo");
        // Pushed along the actor's x the way of its gun (or already lying still).
        if (p->velocidad.length_squared() > 0.0) (p->velocidad.dot(x) > 0 ? derecha : izquierda) += 1;
    }
    EXPECT_EQ(gestor->get_child_count(), 2 * gestor_descartes_recarga::CANTIDAD_CASQUILLOS);
    EXPECT_EQ(derecha, 4);
    EXPECT_EQ(izquierda, 4);
    // The two extra steps cover the fraction lost when each half is cut to whole steps, so the
    // countdown is sure to have reached zero.
    step(static_cast<int>(v->shooting->reload_seconds * 0.5 * 60) + 2);
    EXPECT_EQ(v->shooting->reload_remaining, 0.0);
    EXPECT_EQ(v->pistol->progress, 1.0);  // still drawn
    EXPECT_TRUE(t_der->get_transform().is_equal_approx(v->pistol->chamber_rest));
}

TEST_F(DoblePistola, SwitchingToDualMidDrawKeepsTheProgress) {
    cowboy_humano_base* v = poner_vaquero(*this);
    poner_diana(*this, {0, 0, -8}, "EnemigoPrueba");
    v->shooting_enabled = false;
    step(15);
    const double antes = v->pistol->progress;
    ASSERT_GT(antes, 0.2);
    ASSERT_LT(antes, 0.8);
    v->shooting->dual = true;
    step(1);
    // Progress grows by one step's share of the draw time. A draw restarted by the switch would
    // hold only that share, without the part already done.
    EXPECT_NEAR(v->pistol->progress, antes + juego_test::kStep / v->pistol->draw_seconds, 1e-9);
    step(30);
    EXPECT_EQ(v->pistol->progress, 1.0);
}

TEST_F(DoblePistola, AfterAHolsterTheDrawStartsFromTheFallbackNotTheOldAim) {
    // Two cowboys far apart: one has aimed high and holstered, the other never aimed.
    cowboy_humano_base* a = vaquero_doble({0, 0, 0});
    cowboy_humano_base* b = vaquero_doble({0, 0, 200});
    a->shooting_enabled = b->shooting_enabled = false;
    diana_practica* alta = poner_diana(*this, {0, 0, -2.5}, "Alta");
    // A high aim point only 2.5 m away tilts the arms steeply, so any aim kept past the holster
    // would differ clearly from the second cowboy's.
    alta->altura_mira = 3.2;
    step(60);
    ASSERT_EQ(a->pistol->progress, 1.0);
    ASSERT_TRUE(a->pistol->arms[1].aim_initialized);
    alta->queue_free();
    // With the target freed, these 45 steps let the gun go all the way back; the stored aim must
    // be dropped by then.
    step(45);
    ASSERT_EQ(a->pistol->progress, 0.0);
    EXPECT_FALSE(a->pistol->arms[1].aim_initialized);
    poner_diana(*this, {0, 0, -8}, "Frente_a");
    // The second cowboy stands at z 200, so 192 puts his target the same 8 m in front as the first
    // one's.
    poner_diana(*this, {0, 0, 192}, "Frente_b");
    int comparados = 0;
    for (int i = 0; i < 30; ++i) {
        step(1);
        // The aim weight stays 0 up to progress 0.62 and reaches 0.5 at 0.81. Only steps with a
        // small weight above zero are compared, where the guns should still follow the fallback
        // and an old aim would show.
        const double aim = engine::math::smoothstep(0.62, 1.0, a->pistol->progress);
        if (aim <= 0.0 || aim > animacion_doble_pistola::AJUSTE_MINIMO) continue;
        for (int g = 0; g < 2; ++g) {
            const engine::Basis ba = (a->pistol->rig->get_global_transform().affine_inverse() *
                                      arma(a, g)->get_global_transform()).basis;
            const engine::Basis bb = (b->pistol->rig->get_global_transform().affine_inverse() *
                                      arma(b, g)->get_global_transform()).basis;
            EXPECT_TRUE(ba.is_equal_approx(bb)) << "gun " << g << " step " << i;
        }
        ++comparados;
    }
    // Guards against a pass in which no step fell inside the narrow weight window and nothing was
    // compared.
    EXPECT_GT(comparados, 0);
}
