// The options screen inside the real game scene, reached from the pause panel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/io/user_data.h"
#include "engine/net/https_request.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "engine/scene/input_event.h"
#include "engine/ui/tab_container.h"
#include "scripts/environment/ambiente_juego.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/tls/tls_test_server.h"
#include "engine/ui/button.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/opciones.h"
#include "tests/juego/opciones/canales_sonido.h"
#include "tests/juego/partida/partida_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

// Runs the whole game scene instead of a lone screen, so what is tested is the link between the
// interface layer, its pause panel and the options. The sound channels are reset on both sides of
// a test, because switching the music here changes static state that other tests would see.
class PartidaOpcionesTest : public partida_test::PartidaFixture {
protected:
    void SetUp() override {
        PartidaFixture::SetUp();
        juego_test::reiniciar_canales_sonido();
    }
    void TearDown() override {
        PartidaFixture::TearDown();
        juego_test::reiniciar_canales_sonido();
    }
    // Finds the button by name at any depth and emits its signal directly, so neither its position
    // nor its layout matters; the step lets the effects run.
    void pulsar(engine::Node* dentro, const char* nombre) {
        auto* b = dynamic_cast<engine::BaseButton*>(dentro->find_child(nombre));
        ASSERT_NE(b, nullptr) << nombre;
        b->pressed.emit();
        step();
    }
    void cancelar() {
        // The release is sent as well, so a second call counts as a new press and not as a key
        // still held down.
        for (bool abajo : {true, false}) {
            engine::InputEvent e = engine::InputEvent::key(engine::Key::Escape, abajo);
            tree().push_input(e);
        }
        step();
    }
};

TEST_F(PartidaOpcionesTest, PausePanelOpensAndClosesTheScreen) {
    // The run state is static, so the character and the replay switch are set before
    // nueva_partida() starts the scene.
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::repeticion_muerte = false;
    EstadoPartida::nueva_partida();
    step(3);
    engine::Node* escena = tree().get_current_scene();
    ASSERT_NE(escena, nullptr);
    auto* capa = escena->get_node<controlador_partida>("Interfaz");
    ASSERT_NE(capa, nullptr);
    // The layer hands out its general panel type; the cast makes sure the real screen is there and
    // gives access to its own methods.
    auto* pantalla = dynamic_cast<opciones*>(capa->opciones());
    ASSERT_NE(pantalla, nullptr) << "the interface layer has no options screen";
    EXPECT_FALSE(pantalla->is_visible());

    capa->abrir_pausa();
    step();
    pulsar(capa->pausa(), "OpcionesPausa");
    EXPECT_TRUE(pantalla->is_visible());
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_TRUE(tree().is_paused());
    EXPECT_NE(pantalla->get_theme(), nullptr) << "the character's theme goes on the screen";

    // Over the paused match a change applies at once.
    auto* musica = dynamic_cast<engine::BaseButton*>(pantalla->find_child("ActivarMusica"));
    ASSERT_NE(musica, nullptr);
    musica->set_pressed(false);
    step();
    EXPECT_FALSE(SonidoMusica::activado);
    EXPECT_TRUE(pantalla->hay_cambios());

    // The cancel key reaches the guard; a second one does nothing more.
    cancelar();
    // The music switched off above is an unsaved change, so the screen asks instead of closing.
    ASSERT_TRUE(pantalla->confirmacion()->is_visible());
    cancelar();
    EXPECT_TRUE(pantalla->is_visible());

    // Emits the dialog's own discard action. The music coming back on shows that the change was
    // undone, not merely left unsaved.
    pantalla->confirmacion()->custom_action.emit("descartar");
    step();
    EXPECT_TRUE(SonidoMusica::activado);
    EXPECT_FALSE(pantalla->is_visible());
    EXPECT_TRUE(capa->pausa()->is_visible());
    EXPECT_TRUE(tree().is_paused());

    // Without changes the cancel key leaves at once, back to the pause panel.
    pulsar(capa->pausa(), "OpcionesPausa");
    EXPECT_TRUE(pantalla->is_visible());
    cancelar();
    EXPECT_FALSE(pantalla->is_visible());
    EXPECT_TRUE(capa->pausa()->is_visible());
}

// Here the screen is taken away by the end of the run and not by the player, so none of its own
// ways of leaving is used; the query still has to stop with it.
TEST_F(PartidaOpcionesTest, TheResultHidingTheScreenCancelsALocationQuery) {
    // A stalled endpoint of a package of this test.
    juego_test::TempUserFolder paquete;
    TlsTestServer servidor({.mode = TlsTestServer::Mode::Stall}, paquete.file("ca.pem"));
    ASSERT_TRUE(servidor.ok());
    ASSERT_TRUE(engine::UserData::make_folders("assets/data"));
    ASSERT_TRUE(engine::UserData::write("assets/data/opciones_pantalla.json",
                                        R"({"url_ubicacion":")" + servidor.url("/") + R"(","servicio_ubicacion":"x"})"));
    std::vector<std::string> raices = engine::Package::roots();
    // First place makes this package's endpoint win over the game's; the cache is cleared
    // afterwards so that an earlier copy is not used.
    raices.insert(raices.begin(), paquete.path());
    engine::Package::set_roots(raices);
    engine::ResourceLoader::clear_cache();

    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::repeticion_muerte = false;
    EstadoPartida::nueva_partida();
    step(3);
    auto* capa = tree().get_current_scene()->get_node<controlador_partida>("Interfaz");
    ASSERT_NE(capa, nullptr);
    capa->abrir_pausa();
    step();
    pulsar(capa->pausa(), "OpcionesPausa");
    auto* pantalla = dynamic_cast<opciones*>(capa->opciones());
    ASSERT_TRUE(pantalla && pantalla->is_visible());
    pantalla->consulta_ubicacion()->set_ca_file(paquete.file("ca.pem"));
    // Both switches must be on, since an accepted consent starts no query while the real clock is
    // off.
    AmbienteJuego::hora_real = AmbienteJuego::usar_ubicacion = true;
    // The dialog has to be pending before the consent can be accepted; an acceptance without it
    // does nothing.
    pantalla->mostrar_permiso_ubicacion();
    pantalla->aceptar_consulta_ubicacion();
    ASSERT_TRUE(pantalla->consultando_ubicacion());
    // Waits for the request to reach the server, for up to 20 rounds of 10 ms plus the steps, so
    // that the cancel meets a connection already in use.
    for (int i = 0; i < 20 && servidor.requests() == 0; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Set directly instead of making the character fall; the layer watches this value as frames
    // pass, and two steps give it time to hide the screen.
    EstadoPartida::estado_partida = "muerta";
    step(2);
    EXPECT_FALSE(pantalla->is_visible());
    EXPECT_FALSE(pantalla->consultando_ubicacion());
    EXPECT_FALSE(pantalla->consulta_ubicacion()->is_busy());
    EXPECT_EQ(pantalla->estado_ubicacion(), "Consulta cancelada.");
    // Package roots and cached resources are shared by the whole process, so they are put back
    // before the temporary folder goes away.
    engine::Package::reset();
    engine::ResourceLoader::clear_cache();
}

}  // namespace
