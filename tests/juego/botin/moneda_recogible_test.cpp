// A pickup lies still, flies to the player and credits its amount once, at
// the currency's value of the moment it arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_player.h"
#include "engine/core/object.h"
#include "scripts/game/botin_partida.h"
#include "tests/juego/botin/botin_fixture.h"

namespace botin_test {
namespace {

using engine::Vector3;
using E = EstadoPartida;
namespace B = botin_partida;

// Adds to the base fixture a way to drop a single pickup of a chosen amount, and probes for its
// spin, its sound and the steps it takes to be collected.
class MonedaRecogible : public BotinFixture {
protected:
    moneda_recogible* soltar(const char* escena, const Vector3& punto, int64_t cantidad = 1) {
        // The scene must be a registered pickup, because the result is used without a check.
        // Setting the amount afterwards keeps it all in one node, where crear_lote_botin would
        // split it into a row.
        moneda_recogible* r = B::crear_botin(partida, jugador, escena, punto);
        r->cantidad = cantidad;
        return r;
    }
    static double giro(const moneda_recogible* r) {
        return static_cast<const engine::Node3D*>(r->get_node_or_null("Modelo"))->get_rotation().y;
    }
    // The pitch of the collection sound playing now (0 when none).
    double tono_sonando() {
        // Coins and crystals share the sound id "cristal" and differ only in pitch. The first
        // match wins, so sounds left from an earlier collection have to be removed before
        // measuring again.
        for (engine::Node* n : tree().get_nodes_in_group("fx_activos"))
            if (n->get_meta("fx_id").as_string() == "cristal")
                if (auto* p = dynamic_cast<engine::AudioPlayer*>(n)) return p->get_pitch_scale();
        return 0.0;
    }
    // Physics steps until the pickup is gone (at most `limite`).
    int hasta_recoger(const engine::ObjectRef<moneda_recogible>& r, int limite = 600) {
        // The reference turns false when the pickup is freed. A result equal to limite means it
        // was never collected, which is why callers check for less than 600.
        int pasos = 0;
        while (r && pasos < limite) {
            step_physics(1);
            ++pasos;
        }
        return pasos;
    }
};

TEST_F(MonedaRecogible, LiesASecondSpinningThenFliesStraightAndIsCollected) {
    moneda_recogible* r = soltar(B::ESCENA_MONEDA, Vector3(3.0, 0.0, 0.0), 4);
    const Vector3 inicio = r->get_global_position();
    // Pickups aim 0.65 above the player's position, which is the origin here.
    const Vector3 destino(0.0, 0.65, 0.0);
    // One step short of the full second of wait, so the pickup has turned, at 2.8 radians per
    // second, but has not moved.
    step_physics(59);
    EXPECT_EQ(r->get_global_position(), inicio);
    EXPECT_NEAR(giro(r), 2.8 * 59.0 / 60.0, 1e-9);
    EXPECT_EQ(B::botin_pendiente(partida), 1);

    engine::ObjectRef<moneda_recogible> ref(r);
    double distancia = inicio.distance_to(destino);
    Vector3 antes = inicio;
    int pasos = 0;
    while (ref && !ref->recogida && pasos < 200) {
        step_physics(1);
        ++pasos;
        // The step just taken may have collected and freed the pickup, so its position can no
        // longer be read.
        if (!ref || ref->recogida) break;
        const Vector3 ahora = ref->get_global_position();
        // At 9 m/s a step of 1/60 s covers at most 0.15 m.
        EXPECT_LE(antes.distance_to(ahora), 9.0 / 60.0 + 1e-9);
        // Straight at the target, never past it.
        EXPECT_LE(ahora.distance_to(destino), distancia + 1e-9);
        // The distance covered plus the distance left equals the previous distance only if the new
        // point lies on the segment to the target. A curved path or an overshoot would make the
        // sum larger.
        EXPECT_NEAR(ahora.distance_to(destino) + ahora.distance_to(antes), antes.distance_to(destino), 1e-9);
        distancia = ahora.distance_to(destino);
        antes = ahora;
    }
    EXPECT_LT(pasos, 200);
    EXPECT_FALSE(ref) << "freed at the end of the step it was collected in";
    EXPECT_DOUBLE_EQ(E::saldo("monedas"), 4.0);
    EXPECT_EQ(B::botin_pendiente(partida), 0);
    // About 2.9 m at 0.15 m a step once the second of rest is over.
    EXPECT_NEAR(static_cast<double>(pasos), 1.0 + (inicio.distance_to(destino) - 0.12) / 0.15, 1.5);
}

TEST_F(MonedaRecogible, EachCurrencyIsCreditedAtItsValueWhenCollectedWithItsPitch) {
    const struct {
        const char* escena;
        const char* divisa;
        double tono;
    } casos[] = {{B::ESCENA_MONEDA, "monedas", 0.72},
                 {B::ESCENA_CRISTAL_ARMA, "cristales", 1.0},
                 {B::ESCENA_CRISTAL_PERSONAJE, "cristales_personaje", 1.15},
                 {B::ESCENA_CRISTAL_JUEGO, "cristales_juego", 1.0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.divisa);
        // Balance and bonuses are static, so each case clears what the previous one left in them.
        E::divisas = engine::Dictionary();
        E::bono_valor_moneda = 0.0;
        E::bonos_valor_cristales = engine::Dictionary();
        engine::ObjectRef<moneda_recogible> r(soltar(c.escena, Vector3(0.0, 0.0, 1.0), 3));
        EXPECT_EQ(r->divisa, c.divisa);
        // Half of the one-second wait, so the bonuses below change after the drop but before the
        // collection.
        step_physics(30);
        // The value rises while the pickup lies there: the new value counts.
        E::bono_valor_moneda = 1.5;
        E::bonos_valor_cristales.set(c.divisa, 1.5);
        ASSERT_LT(hasta_recoger(r), 600);
        // Three units at a value of 1 + 1.5 give 7.5. Using the value at drop time would give 3.
        EXPECT_DOUBLE_EQ(E::saldo(c.divisa), 3 * 2.5);
        EXPECT_DOUBLE_EQ(tono_sonando(), c.tono);
        EXPECT_DOUBLE_EQ(moneda_recogible::tono_recogida(c.divisa), c.tono);
        // Without this the next case could read the pitch of the old sound.
        for (engine::Node* n : tree().get_nodes_in_group("fx_activos")) n->free_now();
    }
}

// Nothing here saves explicitly: with en_partida set, collecting has to write the file by itself,
// and the credited crystals must already be in it.
TEST_F(MonedaRecogible, CollectingRewritesTheSaveDuringAMatch) {
    E::en_partida = true;
    E::fase = 2;
    E::oleada = 3;
    engine::ObjectRef<moneda_recogible> r(soltar(B::ESCENA_CRISTAL_ARMA, Vector3(0.5, 0.0, 0.0), 2));
    ASSERT_LT(hasta_recoger(r), 600);
    const auto guardado = leer_guardado(E::ruta_continuacion);
    ASSERT_TRUE(guardado.has_value());
    EXPECT_EQ(guardado->get_int("oleada"), 3);
    EXPECT_DOUBLE_EQ(guardado->get_dictionary("divisas").get_real("cristales"), 2.0);
}

TEST_F(MonedaRecogible, StandsStillWhilePaused) {
    moneda_recogible* r = soltar(B::ESCENA_MONEDA, Vector3(2.0, 0.0, 0.0));
    // Leaves about half a second of wait, so a countdown still running during the pause would show
    // in espera and, within the 120 steps, in the position too.
    step_physics(30);
    const Vector3 lugar = r->get_global_position();
    const double espera = r->espera;
    const double angulo = giro(r);
    tree().set_paused(true);
    step(120);
    EXPECT_EQ(r->get_global_position(), lugar);
    EXPECT_EQ(r->espera, espera);
    EXPECT_EQ(giro(r), angulo);
    EXPECT_FALSE(r->recogida);
    tree().set_paused(false);
    engine::ObjectRef<moneda_recogible> ref(r);
    EXPECT_LT(hasta_recoger(ref), 600);
}

TEST_F(MonedaRecogible, WithoutAPlayerItStaysWhereItIsAndKeepsPending) {
    moneda_recogible* r = soltar(B::ESCENA_CRISTAL_PERSONAJE, Vector3(4.0, 0.0, 0.0));
    // The wait takes the first 60 steps. The remaining ten or so cover about 1.5 of the 4 metres,
    // so the player vanishes in mid-flight.
    step_physics(70);  // already flying
    jugador->free_now();
    const Vector3 lugar = r->get_global_position();
    // Five seconds would be ample to arrive. The pickup must notice that its player is gone and
    // stay put, uncollected and still counted as pending.
    step_physics(300);
    EXPECT_EQ(r->get_global_position(), lugar);
    EXPECT_FALSE(r->recogida);
    EXPECT_EQ(B::botin_pendiente(partida), 1);
    EXPECT_DOUBLE_EQ(E::saldo("cristales_personaje"), 0.0);
}

TEST_F(MonedaRecogible, AFollowingPlayerIsReached) {
    // The target is read every step, so a moving player is still reached.
    moneda_recogible* r = soltar(B::ESCENA_MONEDA, Vector3(-3.0, 0.0, 0.0), 2);
    engine::ObjectRef<moneda_recogible> ref(r);
    int pasos = 0;
    while (ref && pasos < 600) {
        // The player walks 0.02 m a step, also during the wait, far slower than the pickup's 0.15.
        // A target fixed at drop time would miss the player, who is already 1.2 m away when the
        // flight starts.
        jugador->set_position(jugador->get_position() + Vector3(0.0, 0.0, 0.02));
        step_physics(1);
        ++pasos;
    }
    EXPECT_LT(pasos, 600);
    EXPECT_DOUBLE_EQ(E::saldo("monedas"), 2.0);
}

}  // namespace
}  // namespace botin_test
