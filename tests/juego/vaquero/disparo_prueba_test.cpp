// Revolver fire control: timeline of shots and reloads, dual guns, flash,
// gates, and weapons a bad save cannot break.
#include <gtest/gtest.h>

#include <vector>

#include "entorno_vaquero.h"
#include "scripts/tests/proyectil_prueba.h"
#include "tests/support/signal_watcher.h"

using engine::Vector3;
using vaquero_test::EntornoVaquero;

namespace {

// A character without skeleton (its animator stays inactive) holding a gun
// whose muzzle points straight at the target.
class Disparo : public EntornoVaquero {
protected:
    apuntar_objetivo* j = nullptr;
    diana_practica* diana = nullptr;
    disparo_prueba* arma = nullptr;
    std::vector<double> tiempos;
    std::vector<bool> lados;
    void SetUp() override {
        diana = vaquero_test::poner_diana(*this, Vector3(0, 0, -4), "Otra");
        auto p = std::make_unique<apuntar_objetivo>();
        auto* pistola = p->add_child<engine::Node3D>("Pistola");
        pistola->set_position(Vector3(0, 1, 0));
        pistola->add_child<engine::Node3D>("SalidaProyectil");
        j = add(std::move(p));
        j->set_physics_process(false);  // the test drives the weapon itself
        arma = j->shooting.get();
    }
    // Steps the weapon for `segundos`, firing whenever it may.
    void correr(double segundos, double desde = 0.0) {
        auto disparos = juego_test::watch(arma->disparo_realizado);
        const int pasos = static_cast<int>(std::lround(segundos * 60));
        for (int i = 0; i < pasos; ++i) {
            const size_t antes = disparos.count();
            arma->advance(juego_test::kStep, j, diana, true);
            if (disparos.count() > antes) {
                tiempos.push_back(desde + i * juego_test::kStep);
                lados.push_back(std::get<0>(disparos.last()));
            }
        }
    }
};

TEST_F(Disparo, SingleRevolverTimeline) {
    correr(12.0);
    // 8 shots a second apart from the first step, a 3 s reload after the 8th,
    // nothing in the refill step, then the next magazine.
    ASSERT_EQ(tiempos.size(), 10u);  // 8, a 3 s reload, then two more
    // Timers count down in steps of 1/60: a shot may leave one step after the exact time.
    const double paso = juego_test::kStep + 1e-9;
    for (int i = 1; i < 8; ++i) EXPECT_NEAR(tiempos[i] - tiempos[i - 1], 1.0, paso) << i;
    EXPECT_NEAR(tiempos[8] - tiempos[7], 3.0 + juego_test::kStep, paso);
    EXPECT_GT(tiempos[8] - tiempos[7], 3.0);  // never in the refill step
    EXPECT_EQ(arma->ammunition, 8 - static_cast<int64_t>(tiempos.size() - 8));
    EXPECT_EQ(arma->dano_total(10), 20.0);
}

TEST_F(Disparo, DualAlternatesAndReloadsAfterFifteen) {
    arma->dual = true;
    auto disparos = juego_test::watch(arma->disparo_realizado);
    correr(12.0);
    ASSERT_NE(arma->left_gun.get(), nullptr);
    EXPECT_EQ(arma->left_gun->get_name(), "PistolaIzquierda");
    const double paso = juego_test::kStep + 1e-9;
    for (size_t i = 1; i < 15; ++i) EXPECT_NEAR(tiempos[i] - tiempos[i - 1], 0.5, paso);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(lados[i], i % 2 == 1) << i;
    EXPECT_NEAR(tiempos[15] - tiempos[14], 3.0 + juego_test::kStep, paso);
    EXPECT_FALSE(lados[15]);  // right first after a refill
    // After the 15th shot: right empty, one cartridge left.
    const auto& d15 = disparos.calls()[14];
    EXPECT_EQ(std::get<1>(d15), 0);
    EXPECT_EQ(std::get<2>(d15), 1);
}

TEST_F(Disparo, MakingTheSecondGunTwiceDoesNothingMore) {
    arma->preparar_doble(j);
    engine::Node3D* primera = arma->left_gun.get();
    arma->left_ammunition = 3;
    arma->preparar_doble(j);
    EXPECT_EQ(arma->left_gun.get(), primera);
    EXPECT_EQ(arma->left_ammunition, 3);
    EXPECT_EQ(j->find_children("PistolaIzquierda*", false).size(), 1u);
}

TEST_F(Disparo, FlashShowsForATenthAndShrinks) {
    arma->advance(juego_test::kStep, j, diana, true);
    engine::Node3D* llama = arma->flash.get();
    ASSERT_NE(llama, nullptr);
    EXPECT_EQ(llama->get_name(), "LlamaradaDisparo");
    EXPECT_TRUE(llama->is_visible());
    EXPECT_NEAR(llama->get_scale().x, 1.0, 1e-12);
    ASSERT_NE(llama->get_node_or_null("LlamaExterior"), nullptr);
    ASSERT_NE(llama->get_node_or_null("Nucleo"), nullptr);
    arma->advance(0.05, j, diana, false);
    EXPECT_NEAR(llama->get_scale().x, 0.675, 1e-9);
    arma->advance(0.05, j, diana, false);
    EXPECT_FALSE(llama->is_visible());
}

TEST_F(Disparo, GatesNoShotWithoutReadinessLifeCooldownOrAlignment) {
    arma->advance(juego_test::kStep, j, diana, false);
    diana->alive = false;
    arma->advance(juego_test::kStep, j, diana, true);
    diana->alive = true;
    diana->set_position(Vector3(4, 0, -4));  // 45 degrees off the bore
    arma->advance(juego_test::kStep, j, diana, true);
    EXPECT_EQ(arma->shots_fired, 0);
    diana->set_position(Vector3(1.0, 0, -1.0));  // point-blank: aligned whatever the bore
    arma->advance(juego_test::kStep, j, diana, true);
    EXPECT_EQ(arma->shots_fired, 1);
}

TEST_F(Disparo, MuzzleInsideTheHitSphereIsAligned) {
    auto* boca = j->get_node<engine::Node3D>("Pistola/SalidaProyectil");
    diana->set_position(Vector3(0.3, 0.0, 0.2));  // aim point (0.3, 1, 0.2), 0.36 from the muzzle
    diana->radius = 0.45;
    j->set_global_position(Vector3(-5, 0, 0));
    boca->set_global_position(Vector3(0, 1, 0));
    EXPECT_TRUE(arma->muzzle_aligned(boca, diana, j));
    diana->radius = 0.2;
    EXPECT_FALSE(arma->muzzle_aligned(boca, diana, j));
}

TEST_F(Disparo, BulletCarriesTheShotFields) {
    arma->bounce_damage = {0.5};
    arma->bounce_range = {0.25};
    arma->max_range = 7.0;
    j->contact_damage = 12;
    arma->advance(juego_test::kStep, j, diana, true);
    auto balas = tree().get_nodes_in_group("proyectiles_prueba");
    ASSERT_EQ(balas.size(), 1u);
    auto* b = dynamic_cast<proyectil_prueba*>(balas[0]);
    EXPECT_EQ(b->get_parent(), j->get_parent());
    EXPECT_DOUBLE_EQ(b->damage, 22.0);
    EXPECT_DOUBLE_EQ(b->base_damage, 22.0);
    EXPECT_DOUBLE_EQ(b->remaining, 7.0);
    EXPECT_EQ(b->bounce_range, std::vector<double>{0.25});
    EXPECT_EQ(b->origen_barrido, j->get_global_position());
    EXPECT_LT(b->direction.distance_to(Vector3(0, 0, -1)), 1e-12);
    EXPECT_EQ(b->get_global_position(), Vector3(0, 1, 0));
}

// Values a broken save may hold: the weapon neither locks nor fires empty.
TEST_F(Disparo, BadSaveValuesNeitherLockNorFireEmpty) {
    struct Caso { int64_t capacidad; double cadencia; double recarga; int64_t municion; };
    const Caso casos[] = {{0, 1.0, 3.0, 0}, {-4, 1.0, 3.0, 8}, {8, 0.0, 3.0, 8}, {8, -1.0, 0.0, 0},
                          {8, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 2}};
    for (const Caso& c : casos) {
        arma->magazine_capacity = c.capacidad;
        arma->shots_per_second = c.cadencia;
        arma->reload_seconds = c.recarga;
        arma->ammunition = arma->left_ammunition = c.municion;
        arma->reload_remaining = arma->cooldown = 0.0;
        auto disparos = juego_test::watch(arma->disparo_realizado);
        for (int i = 0; i < 60 * 12; ++i) {
            const int64_t antes = arma->ammunition;
            const size_t n = disparos.count();
            arma->advance(juego_test::kStep, j, diana, true);
            if (disparos.count() > n) EXPECT_GT(antes, 0) << "fired with an empty magazine";
            EXPECT_GE(arma->ammunition, 0);
            EXPECT_TRUE(std::isfinite(arma->cooldown));
        }
        EXPECT_GE(disparos.count(), 3u) << c.capacidad << " " << c.cadencia;
    }
}

// A save may carry a bullet speed of 0: the bullet must still end its flight,
// or a death waits for it for ever.
TEST_F(Disparo, ABulletOfABrokenSpeedStillEnds) {
    const double velocidades[] = {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()};
    for (double v : velocidades) {
        arma->projectile_speed = v;
        arma->reload_remaining = arma->cooldown = 0.0;
        arma->ammunition = arma->magazine_capacity;
        arma->advance(juego_test::kStep, j, diana, true);
        auto balas = tree().get_nodes_in_group("proyectiles_prueba");
        ASSERT_EQ(balas.size(), 1u) << v;
        EXPECT_DOUBLE_EQ(dynamic_cast<proyectil_prueba*>(balas[0])->speed, disparo_prueba::VELOCIDAD_BASE) << v;
        step(60);
        EXPECT_TRUE(tree().get_nodes_in_group("proyectiles_prueba").empty()) << v;
    }
    EXPECT_DOUBLE_EQ(disparo_prueba::velocidad_valida(60.0), 60.0);
}

}  // namespace
