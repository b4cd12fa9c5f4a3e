/*
 * Checks the base enemy that the robots build on: its place on the ring, damage and floating
 * numbers, label, selection mark, respawn and walking. The first fixture makes a bare enemy with
 * just a label and a mark, and most tests read its state directly after a call or a counted number
 * of steps. The second fixture freezes that enemy at the origin and advances its knockback
 * companion by hand, so its position is exactly the push received.
 */
#include <cmath>
#include <limits>

#include "engine/render/label_3d.h"
#include "engine/render/mesh_instance_3d.h"
#include "scripts/effects/numero_dano.h"
#include "scripts/enemies/retroceso_disparo.h"
#include "scripts/tests/enemigo_esfera.h"
#include "tests/juego/enemigos/enemigos_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Vector3;

namespace {

class EnemigoEsferaTest : public enemigos_test::EnemigosFixture {
protected:
    // The number and the respawn flag are set, and both children added, before the enemy enters
    // the tree, because entering already places it on the ring. The scene owns it afterwards.
    enemigo_esfera* enemigo(int64_t numero = 1, bool reaparece = false) {
        auto e = std::make_unique<enemigo_esfera>();
        e->enemy_number = numero;
        e->respawn_automatico = reaparece;
        e->add_child<engine::Label3D>("Estado");
        e->add_child<engine::MeshInstance3D>("Objetivo");
        return escena->add_child(std::move(e));
    }
    std::vector<numero_dano*> numeros() { return escena->find_children_of_type<numero_dano>("*", false); }
};

// No step is run, so these are the values set on entry. Enemy 1 gets angle 0.4: it appears at
// radius 14 (x about 12.9, z about 5.45) and heads for the point at the same angle on the 7 m
// ring.
TEST_F(EnemigoEsferaTest, EntraEnElGrupoYApareceEnElAnillo) {
    enemigo_esfera* e = enemigo(1);
    EXPECT_TRUE(e->is_in_group("enemigos_prueba"));
    EXPECT_NEAR(e->get_position().x, std::cos(0.4) * 14.0, 1e-9);
    EXPECT_NEAR(e->get_position().z, std::sin(0.4) * 14.0, 1e-9);
    EXPECT_NEAR(e->get_position().y, e->radius, 1e-9);
    EXPECT_NEAR(e->destination.x, std::cos(0.4) * 7.0, 1e-9);
    EXPECT_EQ(e->rng.seed(), 160102064u);
}

// A hit of 25 on 10 health counts as 10: the number shown and the signal both carry what was
// absorbed. A further hit on the dead enemy emits nothing and shows no number.
TEST_F(EnemigoEsferaTest, GolpeLetalMuestraLoAbsorbidoYMuereUnaVez) {
    enemigo_esfera* e = enemigo();
    e->health = 10.0;
    juego_test::SignalWatcher murio(e->murio);
    juego_test::SignalWatcher dano(e->dano_recibido);
    e->take_damage(25.0);
    ASSERT_EQ(numeros().size(), 1u);
    EXPECT_DOUBLE_EQ(numeros()[0]->cantidad, 10.0);
    EXPECT_EQ(numeros()[0]->text, "10.00");
    ASSERT_EQ(dano.count(), 1u);
    EXPECT_DOUBLE_EQ(std::get<0>(dano.calls()[0]), 10.0);
    EXPECT_EQ(e->health, 0.0);
    EXPECT_FALSE(e->alive);
    EXPECT_FALSE(e->is_visible());
    EXPECT_EQ(murio.count(), 1u);
    e->take_damage(5.0);
    EXPECT_EQ(murio.count(), 1u);
    EXPECT_EQ(dano.count(), 1u);
    EXPECT_EQ(numeros().size(), 1u);
}

TEST_F(EnemigoEsferaTest, GolpesNoValidosNoCambianNada) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs its own case, because each ordered comparison with it is false and a plain test
    // for zero or less would let it through.
    for (double golpe : {0.0, -3.0, inf, -inf, std::nan("")}) {
        enemigo_esfera* e = enemigo();
        juego_test::SignalWatcher dano(e->dano_recibido);
        e->take_damage(golpe);
        EXPECT_EQ(e->health, 40.0) << golpe;
        EXPECT_TRUE(e->alive) << golpe;
        EXPECT_EQ(dano.count(), 0u) << golpe;
        EXPECT_EQ(e->hit_flash, 0.0) << golpe;
    }
    EXPECT_TRUE(numeros().empty());
}

// The number lives for 1 s: opaque for at least the first 0.3 s, nearly transparent after 59
// frames and gone by frame 61. It rises steadily at 0.8 m/s, so frame 59 finds it about 0.787 m
// up.
TEST_F(EnemigoEsferaTest, NumeroSubeSobreElPuntoYSeDesvanece) {
    enemigo_esfera* e = enemigo();
    e->take_damage(12.5);
    ASSERT_EQ(numeros().size(), 1u);
    numero_dano* n = numeros()[0];
    EXPECT_EQ(n->text, "12.50");
    EXPECT_TRUE(n->is_in_group("numeros_dano"));
    const Vector3 inicio = n->posicion_inicial;
    EXPECT_NEAR(inicio.y, e->get_global_position().y + 0.5 + 0.8, 1e-9);
    step_frames(18, 1.0 / 60.0);  // 0.3 s
    EXPECT_NEAR(n->modulate->a, 1.0, 1e-9);
    // The number frees itself, so its end is observed through a reference that can tell, not
    // through the raw pointer.
    engine::ObjectRef<numero_dano> ref(n);
    step_frames(41, 1.0 / 60.0);
    ASSERT_TRUE(ref.is_valid());
    EXPECT_LT(n->modulate->a, 0.01);
    EXPECT_NEAR(n->get_position().y, inicio.y + 0.8 * 59.0 / 60.0, 1e-9);
    step_frames(2, 1.0 / 60.0);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(EnemigoEsferaTest, EtiquetaMuestraNumeroYVidaTruncada) {
    enemigo_esfera* e = enemigo(7);
    // 359.6 tells truncation from rounding, which would show 360. The label is refreshed by hand
    // because health is written directly.
    e->health = 359.6;
    e->update_label();
    EXPECT_EQ(e->get_node<engine::Label3D>("Estado")->text, "7 · 359");
}

// The maximum is worked out from the base health and the phase factor: 40 * 4 = 160.
TEST_F(EnemigoEsferaTest, VidaMaximaSinCampoPropio) {
    enemigo_esfera* e = enemigo();
    e->factor_fase = 4.0;
    EXPECT_DOUBLE_EQ(e->get_max_health(), 160.0);
}

TEST_F(EnemigoEsferaTest, SinReaparicionQuedaOcultoEInerte) {
    enemigo_esfera* e = enemigo(1, false);
    e->take_damage(100.0);
    const Vector3 donde = e->get_position();
    // 400 steps are 6.7 s, over twice the respawn delay.
    step_physics(400);
    EXPECT_FALSE(e->alive);
    EXPECT_FALSE(e->is_visible());
    EXPECT_EQ(e->get_position(), donde);
}

TEST_F(EnemigoEsferaTest, ConReaparicionVuelveAlAnilloALosTresSegundos) {
    enemigo_esfera* e = enemigo(1, true);
    e->factor_fase = 2.0;
    e->take_damage(500.0);
    // 179 steps stop just short of 3 s and 181 go just past it, so rounding in the sum of steps
    // cannot decide the result.
    step_physics(179);
    EXPECT_FALSE(e->alive);
    step_physics(2);
    EXPECT_TRUE(e->alive);
    EXPECT_TRUE(e->is_visible());
    // Health returns to the scaled maximum, 40 * 2, and the enemy gets a new angle on the same 14
    // m ring.
    EXPECT_DOUBLE_EQ(e->health, 80.0);
    const Vector3 p = e->get_position();
    EXPECT_NEAR(std::hypot(p.x, p.z), 14.0, 1e-6);
    EXPECT_NE(e->angle, 0.4);
}

TEST_F(EnemigoEsferaTest, MarcaSoloParaElElegidoVivo) {
    enemigo_esfera* e = enemigo();
    auto* marca = e->get_node<engine::Node3D>("Objetivo");
    e->set_selected(true);
    EXPECT_TRUE(marca->is_visible());
    e->set_selected(false);
    EXPECT_FALSE(marca->is_visible());
    // Selecting a dead enemy must not bring the mark back.
    e->take_damage(100.0);
    e->set_selected(true);
    EXPECT_FALSE(marca->is_visible());
}

// Start and destination share an angle, so the walk is purely radial and the distance from the
// centre drops from 14 to 12.
TEST_F(EnemigoEsferaTest, LaBaseCaminaHaciaElAnilloInteriorYSigueElSuelo) {
    suelo_plano();
    enemigo_esfera* e = enemigo();
    step_physics(60);
    const Vector3 p = e->get_global_position();
    EXPECT_NEAR(std::hypot(p.x, p.z), 12.0, 1e-6);  // 2 m/s for 1 s toward the 7 m ring
    EXPECT_NEAR(p.y, 0.45, 1e-6);
}

// Knockback

class RetrocesoTest : public EnemigoEsferaTest {
protected:
    // With its own physics off, the enemy neither walks nor advances the push, so only avanzar()
    // moves it.
    enemigo_esfera* quieto() {
        enemigo_esfera* e = enemigo();
        e->set_physics_process(false);
        e->set_position(Vector3(0, 0, 0));
        return e;
    }
    void avanzar(enemigo_esfera* e, double segundos) {
        for (int i = 0; i < static_cast<int>(std::round(segundos * 60)); ++i) e->retroceso_disparo->avanzar(1.0 / 60.0, e);
    }
};

// One shot pushes at most ten pellets' worth, 10 * 0.1 = 1.0 m, and a boss receives a quarter of
// it. The direction is flattened before it is normalised: its vertical part neither lifts the
// enemy nor shortens the push in x.
TEST_F(RetrocesoTest, DiezPerdigonesEmpujanUnMetroYElOnceavoNada) {
    struct Caso {
        bool jefe;
        double esperado;
    };
    for (Caso c : {Caso{false, 1.0}, Caso{true, 0.25}}) {
        enemigo_esfera* e = quieto();
        if (c.jefe) e->set_meta("jefe", true);
        for (int i = 0; i < 11; ++i) e->aplicar_retroceso(7, Vector3(1, 0.5, 0), 0.1);
        avanzar(e, 0.5);
        EXPECT_NEAR(e->get_position().x, c.esperado, 1e-9) << c.jefe;
        EXPECT_NEAR(e->get_position().y, 0.0, 1e-12);
        EXPECT_FALSE(e->retroceso_disparo->activo);
    }
}

// Pellets with the same shot number extend one push. The ease lasts 0.15 s, so at 0.075 s the
// enemy has covered 0.2 * 0.875 = 0.175 m.
TEST_F(RetrocesoTest, DosPerdigonesDelMismoPasoSeSuman) {
    enemigo_esfera* e = quieto();
    e->aplicar_retroceso(1, Vector3(0, 0, 1), 0.1);
    e->aplicar_retroceso(1, Vector3(0, 0, 1), 0.1);
    EXPECT_NEAR(e->retroceso_disparo->destino.z, 0.2, 1e-12);
    e->retroceso_disparo->avanzar(0.075, e);  // half the ease: 1 - 0.5^3
    EXPECT_NEAR(e->get_position().z, 0.2 * 0.875, 1e-9);
}

// A different shot number replaces the push instead of adding to it: the rest of the first 0.5 m
// is dropped, and the new 0.1 m starts from where the enemy stands.
TEST_F(RetrocesoTest, UnaCargaNuevaCortaLaAnteriorDondeEsta) {
    enemigo_esfera* e = quieto();
    e->aplicar_retroceso(1, Vector3(1, 0, 0), 0.5);
    e->retroceso_disparo->avanzar(0.05, e);
    const double x = e->get_position().x;
    e->aplicar_retroceso(2, Vector3(0, 0, 1), 0.1);
    avanzar(e, 0.5);
    EXPECT_NEAR(e->get_position().x, x, 1e-12);
    EXPECT_NEAR(e->get_position().z, 0.1, 1e-12);
    EXPECT_EQ(e->retroceso_disparo->shot_actual, 2);
}

// Uses a walking enemy on purpose: z must not change, which shows that its own movement waits
// until the push and its hold are over.
TEST_F(RetrocesoTest, ElEnemigoSeDetieneHastaElFinDelEmpuje) {
    enemigo_esfera* e = enemigo();
    const Vector3 antes = e->get_position();
    e->aplicar_retroceso(3, Vector3(-1, 0, 0), 0.1);
    step_physics(14);  // 0.233 s: still pushing or holding
    EXPECT_TRUE(e->retroceso_disparo->activo);
    EXPECT_NEAR(e->get_position().x, antes.x - 0.1, 1e-9);
    EXPECT_NEAR(e->get_position().z, antes.z, 1e-9);
    step_physics(1);  // 0.25 s: the hold ends in this step
    EXPECT_FALSE(e->retroceso_disparo->activo);
}

// A vertical direction has nothing left once flattened, so the forward axis takes its place. A
// zero or negative distance, or a dead enemy, starts no push at all.
TEST_F(RetrocesoTest, SinDireccionUsaElFrenteYSinNadaNoEmpuja) {
    enemigo_esfera* e = quieto();
    e->aplicar_retroceso(1, Vector3(0, 1, 0), 0.1);  // straight up: the forward axis (-z)
    avanzar(e, 0.5);
    EXPECT_NEAR(e->get_position().z, -0.1, 1e-9);
    e->aplicar_retroceso(2, Vector3(1, 0, 0), 0.0);
    e->aplicar_retroceso(2, Vector3(1, 0, 0), -1.0);
    EXPECT_FALSE(e->retroceso_disparo->activo);
    e->take_damage(100);
    e->aplicar_retroceso(3, Vector3(1, 0, 0), 0.1);
    EXPECT_FALSE(e->retroceso_disparo->activo);
}

TEST_F(RetrocesoTest, SinCompaneroDeMovimientoElRayoDetieneElEmpuje) {
    auto* pared = escena->add_child<engine::StaticBody3D>("Pared");
    // The wall is 0.2 thick and centred at x = 0.6, so its near face is at 0.5. The 1.0 m push
    // ends there, with the enemy's origin on the face; its radius is not subtracted.
    pared->add_shape(engine::CollisionShape::box(Vector3(0.2, 3, 3), engine::Transform3D(engine::Basis(), Vector3(0.6, 0, 0))));
    enemigo_esfera* e = quieto();
    for (int i = 0; i < 10; ++i) e->aplicar_retroceso(1, Vector3(1, 0, 0), 0.1);
    avanzar(e, 0.5);
    EXPECT_NEAR(e->get_position().x, 0.5, 1e-6);
}

}  // namespace
