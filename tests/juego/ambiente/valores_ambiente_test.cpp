// The glides, random strengths and wind bearing that the environment
// controller and the weather effects own.
#include <gtest/gtest.h>

#include <cmath>

#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/direccion_viento.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/variacion_meteorologica.h"

namespace {

TEST(TransicionAmbiental, FirstTargetAtOnceLaterOnesGlideOverFourSeconds) {
    TransicionAmbiental t;
    t.configurar(0.0);
    EXPECT_EQ(t.valor, 0.0);
    EXPECT_FALSE(t.avanzar(1.0));
    t.configurar(1.0);
    EXPECT_TRUE(t.avanzar(2.0));
    EXPECT_DOUBLE_EQ(t.valor, 0.5);
    EXPECT_TRUE(t.avanzar(2.0));
    EXPECT_EQ(t.valor, 1.0);
    EXPECT_FALSE(t.avanzar(1.0));

    // Re-targeted at 1 s: the new glide starts where the old one stood.
    TransicionAmbiental r;
    r.configurar(0.0);
    r.configurar(1.0);
    r.avanzar(1.0);
    EXPECT_DOUBLE_EQ(r.valor, 0.15625);
    r.configurar(0.0);
    EXPECT_DOUBLE_EQ(r.desde, 0.15625);
    r.configurar(0.0);  // the same target leaves the glide alone
    r.avanzar(-3.0);    // a negative step moves nothing
    EXPECT_DOUBLE_EQ(r.valor, 0.15625);
    r.avanzar(4.0);
    EXPECT_EQ(r.valor, 0.0);

    // A value set at once counts as its first: the next target glides from it.
    TransicionAmbiental fija;
    fija.fijar(0.0);
    fija.configurar(1.0);
    EXPECT_EQ(fija.valor, 0.0);
    fija.avanzar(2.0);
    EXPECT_DOUBLE_EQ(fija.valor, 0.5);

    ClimaDesierto nuevo;
    nuevo.configurar(1.7);
    EXPECT_EQ(nuevo.nubosidad(), 1.0);
    nuevo.configurar(std::nan(""));
    nuevo.avanzar(4.0);
    EXPECT_EQ(nuevo.nubosidad(), 0.0);
}

TEST(VariacionMeteorologica, DrawsWhenArmedAndAfterEachWait) {
    VariacionMeteorologica v(45.0, 120.0);
    v.rng.set_seed(5);
    v.configurar(false, 1.4);
    EXPECT_EQ(v.objetivo, 1.0);
    v.configurar(true, 0.2);
    EXPECT_TRUE(v.activo);
    EXPECT_GE(v.restante, 45.0);
    EXPECT_LE(v.restante, 120.0);
    const double primero = v.objetivo;
    const engine::Dictionary foto = v.capturar();

    v.configurar(true, 0.2);  // already armed: no new draw
    EXPECT_EQ(v.objetivo, primero);
    v.avanzar(v.restante);
    const double segundo = v.objetivo;
    EXPECT_NE(segundo, primero);

    v.restaurar(foto);
    v.avanzar(v.restante);
    EXPECT_EQ(v.objetivo, segundo);  // the same draws again

    engine::Dictionary mala = foto;
    mala.set("restante", -1e9);
    v.restaurar(mala);
    EXPECT_EQ(v.restante, 0.0);
}

TEST(DireccionViento, GlidesAlongTheShorterArcAndWrapsHalfOpen) {
    DireccionViento d;
    d.configurar(false, 350.0);
    EXPECT_EQ(d.actual, 350.0);
    d.configurar(false, 10.0);
    double mayor_distancia_a_cero = 0.0;
    for (int i = 0; i < 240; ++i) {
        d.avanzar_transicion(1.0 / 60.0);
        EXPECT_GE(d.actual, 0.0);
        EXPECT_LT(d.actual, 360.0);
        const double a_cero = std::min(d.actual, 360.0 - d.actual);
        mayor_distancia_a_cero = std::max(mayor_distancia_a_cero, a_cero);
        if (i == 119) EXPECT_NEAR(a_cero, 0.0, 1e-9);  // 2 s: at 0°
    }
    EXPECT_LE(mayor_distancia_a_cero, 10.0 + 1e-9);  // never through 180°
    EXPECT_NEAR(d.actual, 10.0, 1e-9);

    DireccionViento v;
    v.configurar(false, -30.0);
    EXPECT_EQ(v.manual, 330.0);
    v.configurar(false, 720.0);
    EXPECT_EQ(v.manual, 0.0);
    EXPECT_EQ(DireccionViento::envolver(-1e-17), 0.0);  // rounds to 360: lands on 0
    EXPECT_EQ(v.vector().x, std::cos(v.actual * M_PI / 180.0));
}

TEST(DireccionViento, RandomModeWaitsThenTurnsAndArmsOnce) {
    DireccionViento d(20.0, 60.0);
    d.rng.set_seed(9);
    d.configurar(true, 20.0);
    const double espera = d.restante;
    EXPECT_GE(espera, 20.0);
    EXPECT_LE(espera, 60.0);
    d.configurar(true, 20.0);
    EXPECT_EQ(d.restante, espera);  // no new wait the second time
    EXPECT_EQ(d.actual, 20.0);      // still where it was

    const engine::Dictionary foto = d.capturar();
    d.avanzar_plazo(espera);
    const double objetivo = d.objetivo;
    EXPECT_EQ(d.transcurrido, 0.0);
    d.restaurar(foto);
    d.avanzar_plazo(espera);
    EXPECT_EQ(d.objetivo, objetivo);

    engine::Dictionary parcial = {{"actual", 100.0}};
    DireccionViento r;
    r.restaurar(parcial);
    EXPECT_EQ(r.actual, 100.0);
    EXPECT_EQ(r.manual, 20.0);
    EXPECT_TRUE(r.iniciado);
}

}  // namespace
