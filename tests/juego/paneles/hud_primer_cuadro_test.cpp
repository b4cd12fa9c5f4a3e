// The HUD of a match that was continued after a relaunch: the first frame the
// player sees already carries the run (phase, wave, level), not placeholders.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/hud_partida.h"
#include "tests/juego/partida/partida_fixture.h"

namespace {

class HudPrimerCuadro : public partida_test::PartidaFixture {
protected:
    std::string texto(hud_partida* hud, const char* nombre) {
        auto* l = dynamic_cast<engine::Label*>(hud->find_child(nombre));
        return l ? l->get_text() : std::string("(sin etiqueta ") + nombre + ")";
    }
};

TEST_F(HudPrimerCuadro, TheFirstFrameAfterAContinuedStartShowsThePhaseAndWave) {
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::repeticion_muerte = false;
    EstadoPartida::nueva_partida();
    step(20);
    auto* primera = dynamic_cast<gestor_partida*>(tree().get_current_scene());
    ASSERT_NE(primera, nullptr);
    const uint64_t id_primera = primera->get_instance_id();
    ASSERT_TRUE(primera->preparar_salida_guardado());
    ASSERT_TRUE(leer_guardado());

    // A relaunch: the run state starts empty and the save is read again.
    EstadoPartida::reiniciar();
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::continuar_partida();
    step();
    EstadoPartida::entrar_partida_continuada();
    // The frame that opens the match ends with its scene ready and drawn
    // before any of its nodes has processed.
    step();
    auto* partida = dynamic_cast<gestor_partida*>(tree().get_current_scene());
    ASSERT_NE(partida, nullptr);
    // Its address may be the old one's; its id never is.
    ASSERT_NE(partida->get_instance_id(), id_primera);
    auto* capa = partida->get_node<controlador_partida>("Interfaz");
    ASSERT_NE(capa, nullptr);
    hud_partida* hud = capa->hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(texto(hud, "Fase"), "PRUEBA · FASE 1");
    const size_t oleadas = partida->config_oleadas ? partida->config_oleadas->oleadas.size() : 0;
    ASSERT_GT(oleadas, 0u);
    EXPECT_EQ(texto(hud, "Oleada"), "OLEADA 1 / " + std::to_string(oleadas));
    EXPECT_EQ(texto(hud, "Nivel"), "NIVEL 1");
    EXPECT_EQ(texto(hud, "ValorXp").find("—"), std::string::npos) << texto(hud, "ValorXp");
}

TEST_F(HudPrimerCuadro, EveryFrameShowsTheRunAndThePlayerAsTheyAreNow) {
    // The HUD only redoes what changed: each change of the run or of the
    // player still shows on the next frame, and the one after it too.
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::repeticion_muerte = false;
    EstadoPartida::nueva_partida();
    step(20);
    auto* partida = dynamic_cast<gestor_partida*>(tree().get_current_scene());
    ASSERT_NE(partida, nullptr);
    hud_partida* hud = partida->get_node<controlador_partida>("Interfaz")->hud();
    ASSERT_NE(hud, nullptr);
    auto* jugador = partida->get_node<apuntar_objetivo>("Vaquero");
    ASSERT_NE(jugador, nullptr);
    ASSERT_TRUE(jugador->shooting);

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        EstadoPartida::sumar_divisa("monedas", 3);
        EstadoPartida::sumar_divisa("cristales_juego", 2);
        EstadoPartida::oleada = 1 + vez;
        jugador->health = 100.0 + vez;
        jugador->shooting->ammunition = vez;
        step();
        ASSERT_TRUE(EstadoPartida::monedas);
        EXPECT_EQ(texto(hud, "Monedas"), Formato::decimal(*EstadoPartida::monedas));
        EXPECT_EQ(texto(hud, "CristalesJuego"), Formato::decimal(EstadoPartida::saldo("cristales_juego")));
        EXPECT_EQ(texto(hud, "Oleada").rfind("OLEADA " + std::to_string(1 + vez) + " / ", 0), 0u)
            << texto(hud, "Oleada");
        EXPECT_EQ(texto(hud, "ValorVida"),
                  Formato::decimal(jugador->health) + " / " + Formato::decimal(jugador->max_health));
        EXPECT_EQ(texto(hud, "Municion"),
                  std::to_string(vez) + " / " + std::to_string(jugador->shooting->magazine_capacity));
    }
    // The phase clock moves on whole seconds.
    step(70);
    const std::string vida = hud_partida::formato_tiempo(EstadoPartida::tiempo_intento);
    EXPECT_NE(vida, "00:00:00");
    EXPECT_NE(texto(hud, "EstadisticasFase").find("Tiempo con vida: " + vida), std::string::npos)
        << texto(hud, "EstadisticasFase");
}

}  // namespace
