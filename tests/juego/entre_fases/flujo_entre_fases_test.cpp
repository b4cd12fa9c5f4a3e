// The whole way back into a run: death in the cowboy's match, the result
// panel's main button, the hub, the coin-upgrade screen and a new match that
// starts at wave 1 from the phase-start snapshot.
#include <string>

#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/entre_fases/entre_fases_fixture.h"

namespace {

using E = EstadoPartida;

// Walks one run through the real screens in a single scene tree. Each step works on the screen the
// previous one left current, and the balances taken on the way are what the later screens are
// checked against.
class FlujoEntreFasesTest : public entre_fases_test::EntreFasesFixture {};

TEST_F(FlujoEntreFasesTest, DeLaMuerteALaSiguientePartidaPorElCentroYLasMejoras) {
    auto* g = dynamic_cast<gestor_partida*>(abrir(E::RUTA_JUEGO));
    ASSERT_NE(g, nullptr);
    // Read before the coins are added and the blow lands, so the last checks compare the new match
    // with the state in which this phase opened.
    const engine::Dictionary inicio = E::inicio_fase;
    ASSERT_FALSE(inicio.empty());
    E::sumar_divisa("monedas", 60);

    apuntar_objetivo* vaquero = g->jugador.get();
    // Sized from the current health, not a fixed number, so one blow exceeds whatever he starts
    // with: 150 health gives 151 damage.
    vaquero->receive_contact_damage(vaquero->health + 1.0, nullptr, "Plasma del centinela");
    auto* resultado = dynamic_cast<menu_resultado*>(g->find_child("Resultado"));
    ASSERT_NE(resultado, nullptr);
    // Waits at most 1800 steps, 30 seconds of play at 60 steps a second, and stops as soon as the
    // panel shows. The assertion after the loop turns a timeout into a failure.
    for (int i = 0; i < 60 * 30 && !resultado->is_visible(); ++i) step();
    ASSERT_TRUE(resultado->is_visible());
    ASSERT_EQ(E::estado_partida, "muerta");
    // Taken after the death, so the 60 added coins and anything dying does to the purse are
    // already in it. From here to the new match it must not change.
    const engine::Dictionary divisas = E::divisas;

    // A fatal assertion inside a helper returns only from that helper; this wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(pulsar_principal(resultado));
    auto* hub = dynamic_cast<preparacion_partida*>(actual());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(E::divisas, divisas);
    EXPECT_FALSE(E::en_partida);

    pulsar(hub, std::string(preparacion_partida::COLUMNA) + "/Continuar");
    auto* mejoras = dynamic_cast<continuacion_personaje*>(actual());
    ASSERT_NE(mejoras, nullptr);

    pulsar(mejoras, std::string(continuacion_personaje::COLUMNA) + "/Acciones/Continuar");
    auto* otra = dynamic_cast<gestor_partida*>(actual());
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(E::estado_partida, "en_curso");
    EXPECT_EQ(otra->gestor_oleadas->oleada_actual, 1);
    EXPECT_EQ(E::divisas, divisas);
    ProgresionExperiencia* p = otra->progresion.get();
    // The -1 fallbacks keep a key absent from the snapshot from matching a real level, experience
    // or weapon value.
    EXPECT_EQ(p->nivel, datos_recurso::entero(inicio, "nivel", -1));
    EXPECT_DOUBLE_EQ(p->xp, datos_recurso::real(inicio, "xp", -1.0));
    apuntar_objetivo* nuevo = otra->jugador.get();
    EXPECT_DOUBLE_EQ(nuevo->max_health, datos_recurso::real(inicio, "vida_maxima", -1.0));
    // The last match ended with him dead, so full health shows that nothing of that damage is
    // carried over.
    EXPECT_DOUBLE_EQ(nuevo->health, nuevo->max_health);
    EXPECT_DOUBLE_EQ(nuevo->shooting->weapon_damage, datos_recurso::real(inicio, "dano", -1.0));
    EXPECT_DOUBLE_EQ(nuevo->shooting->max_range, datos_recurso::real(inicio, "alcance", -1.0));
}

}  // namespace
