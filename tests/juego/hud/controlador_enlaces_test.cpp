// The interface layer keeps the panels it finds by name or path: a panel
// replaced, renamed or moved must be found again, never the old one used.
#include <gtest/gtest.h>

#include "engine/ui/control.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/hud_partida.h"
#include "tests/juego/hud/hud_fixture.h"

namespace {

class ControladorEnlaces : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        partida = raiz()->add_child<engine::Node>("Partida");
        capa = partida->add_child<controlador_partida>("Interfaz");
    }
    engine::Node* partida = nullptr;
    controlador_partida* capa = nullptr;
};

TEST_F(ControladorEnlaces, UnPanelSustituidoORenombradoSeBuscaDeNuevo) {
    hud_partida* primero = capa->add_child(hud_partida::crear());
    EXPECT_EQ(capa->hud(), primero);
    capa->remove_child(primero).reset();
    EXPECT_EQ(capa->hud(), nullptr);
    hud_partida* segundo = capa->add_child(hud_partida::crear());
    EXPECT_EQ(capa->hud(), segundo);
    segundo->set_name("OtroHUD");
    EXPECT_EQ(capa->hud(), nullptr);
    segundo->set_name("HUD");
    EXPECT_EQ(capa->hud(), segundo);
}

TEST_F(ControladorEnlaces, ElPanelDeAyudaSigueASuRuta) {
    // The help panel follows the debug option every frame: the node it
    // shows or hides is the one at the path now.
    auto* vieja = capa->add_child<engine::Control>("Ayuda");
    EstadoPartida::panel_depuracion = true;
    frames();
    EXPECT_TRUE(vieja->is_visible());

    auto* grupo = capa->add_child<engine::Control>("Grupo");
    grupo->add_child(capa->remove_child(vieja));
    auto* nueva = capa->add_child<engine::Control>("Ayuda");
    nueva->hide();
    frames();
    EXPECT_TRUE(nueva->is_visible());

    capa->ruta_depuracion = "../Interfaz/Grupo/Ayuda";
    EstadoPartida::panel_depuracion = false;
    frames();
    EXPECT_FALSE(vieja->is_visible());
    EXPECT_TRUE(nueva->is_visible());
}

TEST_F(ControladorEnlaces, UnaRutaQueSubeSigueAlPadreDeAhora) {
    auto* otra = raiz()->add_child<engine::Node>("Otra");
    auto* vieja = partida->add_child<engine::Control>("Ayuda");
    auto* nueva = otra->add_child<engine::Control>("Ayuda");
    nueva->hide();
    capa->ruta_depuracion = "../Ayuda";
    EstadoPartida::panel_depuracion = true;
    frames();
    EXPECT_TRUE(vieja->is_visible());
    EXPECT_FALSE(nueva->is_visible());

    capa->reparent(otra);  // the same path now starts from another parent
    vieja->hide();
    frames();
    EXPECT_TRUE(nueva->is_visible());
    EXPECT_FALSE(vieja->is_visible());

    nueva->set_name("Vieja");  // renamed below the start of the path
    auto* tercera = otra->add_child<engine::Control>("Ayuda");
    tercera->hide();
    EstadoPartida::panel_depuracion = false;
    frames();
    EXPECT_FALSE(tercera->is_visible());
    EXPECT_TRUE(nueva->is_visible());
}

}  // namespace
