// The blunderbuss: pellets per discharge and their damage, the cone, the
// one- and two-gun cycles with the forced close, the run state's upgrades
// taken every step, and the knockback each pellet asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/math_util.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/characters/pirata/perdigon.h"
#include "tests/juego/pirata/entorno_pirata.h"

using engine::Vector3;
using pirata_test::arma;

namespace {

// Steps the weapon by hand at a fixed 1/60 s and reads back the pellets in the tree, the charges,
// the reload clock and the discharge signal. Upgrades are written to EstadoPartida and reach the
// weapon at its next advance, so a test that buys one steps once before relying on it. Pellets
// stay at the muzzle until physics is stepped, which only the hit and capsule tests do. A test
// that wants another discharge at once resets the reload, the charge and the cooldown itself.
constexpr double DT = 1.0 / 60.0;

// An enemy that notes what it is asked for.
class EnemigoAnotado : public engine::Node3D, public ObjetivoEnemigo {
public:
    EnemigoAnotado() : engine::Node3D("EnemigoAnotado") {}
    void take_damage(double d) override {
        danos.push_back(d);
        vida -= d;
        // Goes false within the same call, so the killing pellet can see it: with vida at 1, a hit
        // of 15.75 leaves -14.75.
        if (vida <= 0.0) alive = false;
    }
    bool ofrece_retroceso() const override { return true; }
    void aplicar_retroceso(int64_t id, const Vector3& direccion, double cantidad) override {
        retrocesos.push_back({id, direccion, cantidad});
    }
    struct Retroceso {
        int64_t id;
        Vector3 direccion;
        double cantidad;
    };
    std::vector<double> danos;
    std::vector<Retroceso> retrocesos;
    // Large enough to outlast any number of 157.5 discharges here; a test lowers it to get a kill.
    double vida = 1e9;

protected:
    void ready() override { add_to_group("enemigos_prueba"); }
};

class DisparoTrabuco : public pirata_test::EntornoPirata {
protected:
    void SetUp() override {
        p = pirata_test::poner_pirata(*this);
        p->shooting_enabled = false;  // the tests drive the weapon themselves
        diana = add(std::make_unique<EnemigoAnotado>());
        // Three metres straight ahead of the pirate, who stands at the origin facing -z.
        diana->set_position({0, 1.0, -3.0});
    }
    // Finds the pellets of every discharge still in the tree, not just the last one, so tests
    // clear them before counting again.
    std::vector<perdigon*> perdigones() { return root()->find_children_of_type<perdigon>("*", true); }
    void limpiar_perdigones() {
        // The search returned its own list of pointers, so freeing nodes during the loop does not
        // disturb it.
        for (perdigon* q : perdigones()) q->free_now();
    }
    // Steps the weapon alone at a ready target until a discharge or `max` seconds.
    double hasta_disparo(double max) {
        const int64_t antes = arma(p)->shots_fired;
        double t = 0.0;
        // The time includes the step that fired, so an immediate discharge returns DT. Running out
        // of time returns about `max` with no other sign, so callers check the result through the
        // time, the charges or the signal.
        while (arma(p)->shots_fired == antes && t < max) {
            arma(p)->advance(DT, p, diana, true);
            t += DT;
        }
        return t;
    }
    pirata* p = nullptr;
    EnemigoAnotado* diana = nullptr;
};

TEST_F(DisparoTrabuco, ValoresInicialesDiezPerdigonesDe15_75YRecargaDeTresSegundos) {
    disparo_trabuco* a = arma(p);
    EXPECT_DOUBLE_EQ(p->contact_damage, 22.5);
    EXPECT_EQ(a->perdigones, 10);
    EXPECT_DOUBLE_EQ(a->dispersion, 20.0);
    EXPECT_EQ(a->magazine_capacity, 1);
    // 13.5 of the weapon's own damage plus a tenth of the pirate's 22.5: 13.5 + 2.25 = 15.75, and
    // ten of them make 157.5.
    EXPECT_DOUBLE_EQ(a->dano_por_perdigon(22.5), 15.75);
    EXPECT_DOUBLE_EQ(a->dano_total(22.5), 157.5);
    // Cards and panels hold the weapon by its base type: a whole discharge there too.
    const disparo_prueba& base = *a;
    EXPECT_DOUBLE_EQ(base.dano_total(22.5), 157.5);
    EXPECT_DOUBLE_EQ(a->dano_por_descarga(22.5), 10 * a->dano_por_perdigon(22.5));
    sonidos.clear();
    // A fresh weapon is loaded and has no cooldown, so the very first step discharges.
    a->advance(DT, p, diana, true);
    const auto lista = perdigones();
    ASSERT_EQ(lista.size(), 10u);
    double suma = 0.0;
    for (perdigon* q : lista) {
        suma += q->damage;
        EXPECT_DOUBLE_EQ(q->damage, 15.75);
        EXPECT_EQ(q->shot_id, 0);
        EXPECT_DOUBLE_EQ(q->retroceso_distancia, 0.1);
        EXPECT_DOUBLE_EQ(q->remaining, 5.0);
        EXPECT_TRUE(q->bounce_damage.empty());
        // The push is kept horizontal even for pellets that fly up or down within the cone.
        EXPECT_NEAR(q->retroceso_direccion.y, 0.0, 1e-12);
    }
    EXPECT_DOUBLE_EQ(suma, 157.5);
    EXPECT_EQ(a->ammunition, 0);
    // With a single charge the discharge empties the gun and starts the reload in the same step,
    // so the full 3 s are still to run.
    EXPECT_DOUBLE_EQ(a->reload_remaining, 3.0);
    ASSERT_GE(sonidos.size(), 2u);
    EXPECT_EQ(sonidos[0], "trabuco");
    EXPECT_EQ(sonidos[1], "recarga");
    // The next discharge has the next id, once the reload is over.
    limpiar_perdigones();
    // The reload, not the cooldown, sets the wait. Two steps of slack cover the rounding of 3 s to
    // whole steps.
    EXPECT_NEAR(hasta_disparo(5.0), 3.0, 2 * DT);
    EXPECT_EQ(perdigones().front()->shot_id, 1);
}

TEST_F(DisparoTrabuco, CuarentaPerdigonesRepartenElDanoDelPersonaje) {
    // Thirty bought pellets on top of the starting ten.
    EstadoPartida::compras_arma.set("perdigones", int64_t{30});
    arma(p)->advance(DT, p, diana, true);
    const auto lista = perdigones();
    ASSERT_EQ(lista.size(), 40u);
    // Only the pirate's 22.5 is shared out; the weapon's 13.5 goes whole to each pellet. That
    // gives 14.0625 each and 562.5 in all.
    for (perdigon* q : lista) EXPECT_DOUBLE_EQ(q->damage, 13.5 + 22.5 / 40.0);
}

TEST_F(DisparoTrabuco, TodosLosPerdigonesDentroDelCono) {
    for (int64_t niveles : {0, 10}) {  // 20 and 10 degrees
        EstadoPartida::compras_personaje.set("concentracion", niveles);
        // The spread is the full opening of the cone, so a pellet may stray from the aim by half
        // of it at most.
        const double mitad = EstadoPartida::concentracion_pirata() / 2.0;
        for (int disparo = 0; disparo < 20; ++disparo) {
            limpiar_perdigones();
            // All three have to be reset: an unfinished reload, an empty gun or a running cooldown
            // would each hold back the next discharge.
            arma(p)->reload_remaining = 0.0;
            arma(p)->ammunition = 1;
            arma(p)->cooldown = 0.0;
            arma(p)->advance(DT, p, diana, true);
            const auto lista = perdigones();
            ASSERT_EQ(lista.size(), 10u);
            // No physics step has run, so the pellet still stands where it was fired and this is
            // the true line of aim.
            const Vector3 base = (diana->get_global_position() - lista.front()->get_global_position()).normalized();
            for (perdigon* q : lista) {
                // Rounding can push the dot product slightly past 1, where acos gives NaN; the
                // clamp prevents that.
                const double angulo =
                    engine::math::rad_to_deg(std::acos(std::clamp(q->direction.dot(base), -1.0, 1.0)));
                EXPECT_LE(angulo, mitad + 1e-6) << "cone " << 2 * mitad;
            }
            // Pellet 0 flies at the aim point.
            EXPECT_NEAR(lista.front()->direction.dot(base), 1.0, 1e-9);
        }
    }
    // The square root spreads them evenly over the disc: half of them within
    // 1/sqrt(2) of the half angle.
    disparo_trabuco a;
    // A fixed seed makes the count below repeatable.
    a._rng.set_seed(7);
    int dentro = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const Vector3 d = a._direccion_cono(Vector3(0, 0, -1), 20.0);
        const double angulo = engine::math::rad_to_deg(std::acos(std::clamp(-d.z, -1.0, 1.0)));
        ASSERT_LE(angulo, 10.0 + 1e-9);
        // With the angle as 10 * sqrt(u), it stays under 7.07 degrees exactly when u is under 0.5.
        // Without the root about 71 % would fall inside.
        if (angulo <= 10.0 / std::sqrt(2.0)) ++dentro;
    }
    // The standard deviation of this share over 20000 draws is about 0.0035, so 0.02 leaves ample
    // room.
    EXPECT_NEAR(static_cast<double>(dentro) / n, 0.5, 0.02);
    // A zero cone returns the aim itself, normalised from length 3 to 1.
    EXPECT_EQ(a._direccion_cono(Vector3(0, 3, 0), 0.0), Vector3(0, 1, 0));
}

TEST_F(DisparoTrabuco, DosArmasDeUnaCargaDisparanPrincipalLuegoIzquierdaYRecarganJuntas) {
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    disparo_trabuco* a = arma(p);
    // Not ready to fire, so this step only takes the upgrade and brings in the left gun.
    a->advance(DT, p, diana, false);
    ASSERT_TRUE(a->dual);
    ASSERT_NE(a->left_gun.get(), nullptr);
    EXPECT_EQ(a->left_ammunition, 1);
    std::vector<bool> lados;
    a->disparo_realizado.connect([&](bool izquierda, int64_t, int64_t) { lados.push_back(izquierda); });
    hasta_disparo(0.1);
    EXPECT_EQ(lados, std::vector<bool>{false});
    // The main gun is empty, but the left one still holds its charge, so no reload yet.
    EXPECT_DOUBLE_EQ(a->reload_remaining, 0.0);
    EXPECT_NEAR(hasta_disparo(1.0), 0.5, 2 * DT) << "the left gun half a cooldown later";
    EXPECT_EQ(lados, (std::vector<bool>{false, true}));
    EXPECT_DOUBLE_EQ(a->reload_remaining, 3.0) << "one reload for both guns";
    EXPECT_NEAR(hasta_disparo(5.0), 3.0, 2 * DT);
    EXPECT_EQ(lados, (std::vector<bool>{false, true, false})) << "after the reload the main gun first";
}

TEST_F(DisparoTrabuco, CargasDesigualesYCierreForzado) {
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    disparo_trabuco* a = arma(p);
    a->advance(DT, p, diana, false);
    // 1 charge in the main gun, 3 in the left one.
    EstadoPartida::compras_arma.set("cargas", int64_t{2});
    // One charge plus two bought gives 3; the next step would set the same value.
    a->magazine_capacity = 3;
    a->ammunition = 1;
    a->left_ammunition = 3;
    hasta_disparo(0.1);
    hasta_disparo(1.0);
    EXPECT_EQ(a->ammunition, 0);
    EXPECT_EQ(a->left_ammunition, 2);
    // The left gun still holds two charges, yet the reload starts: once the left gun has fired,
    // one empty gun is enough.
    EXPECT_GT(a->reload_remaining, 0.0) << "reload after the left gun's discharge that leaves a gun empty";

    // The gun in turn is empty, the other holds a charge: the other fires.
    a->reload_remaining = 0.0;
    a->cooldown = 0.0;
    a->ammunition = 0;
    a->left_ammunition = 1;
    // The turn belongs to the empty main gun, so the weapon has to pass over it.
    a->next_left = false;
    bool izquierda = false;
    a->disparo_realizado.connect([&](bool l, int64_t, int64_t) { izquierda = l; });
    hasta_disparo(0.1);
    EXPECT_TRUE(izquierda);
    EXPECT_DOUBLE_EQ(a->reload_remaining, 3.0);
}

TEST_F(DisparoTrabuco, LasMejorasDelEstadoSeTomanEnCadaPaso) {
    disparo_trabuco* a = arma(p);
    // A value written by someone else lasts one step at most.
    a->perdigones = 3;
    a->dispersion = 45.0;
    a->dual = true;
    // No target and not ready: the run state must be taken even when nothing can be fired at.
    a->advance(DT, p, nullptr, false);
    EXPECT_EQ(a->perdigones, 10);
    EXPECT_DOUBLE_EQ(a->dispersion, 20.0);
    EXPECT_FALSE(a->dual);
    // More charges fill only at the next reload.
    EstadoPartida::compras_arma.set("cargas", int64_t{2});
    a->advance(DT, p, nullptr, false);
    EXPECT_EQ(a->magazine_capacity, 3);
    // The capacity rises at once, but the loaded charge stays at 1.
    EXPECT_EQ(a->ammunition, 1);
    hasta_disparo(0.1);
    EXPECT_EQ(a->ammunition, 0);
    hasta_disparo(4.0);
    EXPECT_EQ(a->ammunition, 2) << "filled to 3 by the reload, one spent";
    // Both guns empty and nothing in sight: the reload still starts.
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    a->advance(DT, p, nullptr, false);
    a->reload_remaining = 0.0;
    // Set by hand because no discharge is left to trigger the reload; the step itself must notice
    // the empty guns.
    a->ammunition = a->left_ammunition = 0;
    a->advance(DT, p, nullptr, false);
    EXPECT_DOUBLE_EQ(a->reload_remaining, 3.0);
}

TEST_F(DisparoTrabuco, SinBocaNoHayDescargaNiSeGastaCarga) {
    disparo_trabuco* a = arma(p);
    p->get_node<engine::Node3D>("Pistola/SalidaProyectil")->free_now();
    a->advance(DT, p, diana, true);
    EXPECT_TRUE(perdigones().empty());
    // The missing muzzle is met before anything is spent, so the charge and the count of shots
    // stay as they were.
    EXPECT_EQ(a->ammunition, 1);
    EXPECT_EQ(a->shots_fired, 0);
}

TEST_F(DisparoTrabuco, CadaPerdigonQueDejaVivoAlEnemigoPideRetroceso) {
    arma(p)->advance(DT, p, diana, true);
    // At 3 m a half angle of 10 degrees spreads to about 0.53 m around the aim point.
    step_physics(30);
    ASSERT_EQ(diana->danos.size(), 10u) << "the whole discharge hits a target 3 m ahead";
    ASSERT_EQ(diana->retrocesos.size(), 10u);
    for (const auto& r : diana->retrocesos) {
        // All ten requests carry the id of their discharge, so they can be recognised as one shot.
        EXPECT_EQ(r.id, 0);
        EXPECT_DOUBLE_EQ(r.cantidad, 0.1);
        EXPECT_NEAR(r.direccion.length(), 1.0, 1e-9);
        EXPECT_NEAR(r.direccion.y, 0.0, 1e-12);
    }
    // A pellet that kills asks for nothing.
    diana->danos.clear();
    diana->retrocesos.clear();
    diana->vida = 1.0;
    arma(p)->reload_remaining = 0.0;
    arma(p)->ammunition = 1;
    arma(p)->cooldown = 0.0;
    arma(p)->advance(DT, p, diana, true);
    step_physics(30);
    // The first pellet kills, and the other nine no longer deal damage to a dead target.
    EXPECT_EQ(diana->danos.size(), 1u);
    EXPECT_TRUE(diana->retrocesos.empty());
}

TEST_F(DisparoTrabuco, ElPerdigonSeVeComoUnaCapsulaDorada) {
    arma(p)->advance(DT, p, diana, true);
    step_physics(1);
    const auto lista = perdigones();
    ASSERT_FALSE(lista.empty());
    perdigon* q = lista.front();
    ASSERT_EQ(q->get_child_count(), 1);
    EXPECT_NE(q->get_node_or_null("PerdigonVisible"), nullptr);
}

}  // namespace
