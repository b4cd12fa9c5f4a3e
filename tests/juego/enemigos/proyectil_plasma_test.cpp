/*
 * Tests a plasma shot both as plain geometry and in flight. One case feeds a table to the static
 * contact function; the others fire through a shared helper, advance the physics by counted steps
 * and then check the player's health and whether the shot still exists. The shot can free itself
 * while stepping, so those cases take an ObjectRef first and ask it before touching the raw
 * pointer again. The counts rest on 60 steps a second and 7 m/s, about 0.117 m a step.
 */
#include <memory>

#include "scripts/enemies/proyectil_plasma.h"
#include "tests/juego/enemigos/enemigos_fixture.h"
#include "tests/support/signal_watcher.h"

using engine::Vector3;

namespace {

class ProyectilPlasmaTest : public enemigos_test::EnemigosFixture {
protected:
    // The fields are filled before add_child, so the shot enters the scene already aimed. The
    // scene owns it, and the returned pointer is only good until the shot ends.
    proyectil_plasma* disparar(apuntar_objetivo* objetivo, const Vector3& desde, const Vector3& dir) {
        auto b = std::make_unique<proyectil_plasma>();
        b->target = objetivo;
        b->direction = dir;
        b->damage = 30.0;
        b->tipo_ataque = "Plasma del centinela";
        auto* bala = escena->add_child(std::move(b));
        bala->set_global_position(desde);
        return bala;
    }
};

TEST_F(ProyectilPlasmaTest, ContactoAnaliticoConLaEsfera) {
    const Vector3 c(0, 1, 0);
    // Table: start, motion, expected fraction (-1: no contact).
    struct Caso {
        Vector3 desde, movimiento;
        double t;
    } casos[] = {
        {Vector3(0, 1, -2), Vector3(0, 0, 2), (2 - 0.38) / 2},
        {Vector3(0, 1, 0.1), Vector3(0, 0, 1), 0.0},            // already inside
        {Vector3(0, 1, -2), Vector3(0, 0, 1), -1.0},           // stops short
        {Vector3(0.5, 1, -2), Vector3(0, 0, 4), -1.0},         // passes beside
        {Vector3(0, 1, 2), Vector3(0, 0, 1), -1.0},            // flies away
        {Vector3(0, 1, 0), Vector3(0, 0, 0), -1.0},            // no motion
    };
    // First row: 2 m to the centre less the 0.38 m radius leaves 1.62 m of a 2 m motion, a
    // fraction of 0.81.
    for (const Caso& k : casos)
        EXPECT_NEAR(proyectil_plasma::contacto(k.desde, k.movimiento, c, 0.38), k.t, 1e-9)
            << k.desde.x << "," << k.desde.z << " +" << k.movimiento.z;
}

TEST_F(ProyectilPlasmaTest, ImpactaAlJugadorYDesaparece) {
    apuntar_objetivo* v = jugador();
    juego_test::SignalWatcher dano(v->dano_recibido);
    proyectil_plasma* b = disparar(v, Vector3(0, 1, -3), Vector3(0, 0, 1));
    EXPECT_TRUE(b->is_in_group("proyectiles_plasma"));
    engine::ObjectRef<proyectil_plasma> ref(b);
    step_physics(25);  // 7 m/s: 2.62 m to the sphere in 0.375 s
    EXPECT_FALSE(ref.is_valid());
    ASSERT_EQ(dano.count(), 1u);
    EXPECT_DOUBLE_EQ(v->health, 270.0);
}

TEST_F(ProyectilPlasmaTest, DisparoDesdeDentroGolpeaEnElPrimerPaso) {
    apuntar_objetivo* v = jugador();
    proyectil_plasma* b = disparar(v, Vector3(0, 1.1, 0.1), Vector3(0, 0, 1));
    engine::ObjectRef<proyectil_plasma> ref(b);
    step_physics(1);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_DOUBLE_EQ(v->health, 270.0);
}

TEST_F(ProyectilPlasmaTest, FallaYSeLiberaTrasDoceMetros) {
    apuntar_objetivo* v = jugador();
    proyectil_plasma* b = disparar(v, Vector3(5, 1, 0), Vector3(0, 0, 1));
    engine::ObjectRef<proyectil_plasma> ref(b);
    step_physics(102);  // 1.70 s: 11.9 m
    ASSERT_TRUE(ref.is_valid());
    EXPECT_NEAR(b->get_global_position().z, 7.0 * 102 / 60.0, 1e-9);
    // Step 103 brings the flight to 12.02 m, past the twelve-metre limit.
    step_physics(1);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_DOUBLE_EQ(v->health, 300.0);
}

TEST_F(ProyectilPlasmaTest, SeDesvaneceSinEfectoSiElObjetivoMuereOCesaElCombate) {
    for (bool combate : {true, false}) {
        apuntar_objetivo* v = jugador();
        proyectil_plasma* b = disparar(v, Vector3(0, 1, -3), Vector3(0, 0, 1));
        engine::ObjectRef<proyectil_plasma> ref(b);
        // Five steps cover 0.58 m of the 3 m, so contact cannot be what ends the shot.
        step_physics(5);
        if (combate)
            v->health = 0.0;
        else
            EstadoPartida::combate_activo = false;
        step_physics(1);
        EXPECT_FALSE(ref.is_valid()) << combate;
        // The flag is static and outlives the test, so it is put back for whatever runs next.
        EstadoPartida::combate_activo = true;
        v->free_now();
    }
}

}  // namespace
