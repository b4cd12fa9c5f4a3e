// The HUD of a match that was continued after a relaunch: the first frame the
// player sees already carries the run (phase, wave, level), not placeholders.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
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

}  // namespace
