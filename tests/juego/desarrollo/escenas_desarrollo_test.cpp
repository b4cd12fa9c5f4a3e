// The developer scenes: the desert viewer's camera and help line, the titan
// duel's panel and placement, the titan viewer's limits and the fake enemy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera_3d.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/ui/label.h"
#include "scenes/registro_escenas.h"
#include "scenes/tests/escenas_desarrollo.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/camera/visor_isometrico.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/effects/muerte_robot.h"
#include "scripts/enemies/titan_asedio.h"
#include "scripts/tests/combate_titan.h"
#include "scripts/tests/enemigo_falso.h"
#include "scripts/tests/visor_titan.h"
#include "scripts/ui/estado_partida.h"
#include "tests/juego/partida/partida_fixture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/signal_watcher.h"

namespace {

// The game's headless tree (every scene registered, a physics world) for
// opening one developer scene.
class EscenasDesarrollo : public partida_test::PartidaFixture {
protected:
    // Changes scene and runs one frame before reading the current scene. The result is null when
    // the root is not a T, so callers assert on it before use. EXPECT is used here because ASSERT
    // only works in functions that return void.
    template <class T>
    T* abrir(const char* ruta) {
        EXPECT_TRUE(tree().change_scene_to_file(ruta));
        step_frames(1);
        return dynamic_cast<T*>(tree().get_current_scene());
    }
};

TEST_F(EscenasDesarrollo, ElVisorDelDesiertoMiraDesdeArribaYSuAyudaDiceElEstado) {
    auto* visor = abrir<visor_isometrico>(escenas::RUTA_VISOR_DESIERTO);
    ASSERT_NE(visor, nullptr);
    engine::Camera3D* camara = visor->camara();
    ASSERT_NE(camara, nullptr);
    EXPECT_EQ(camara->projection, engine::Camera3D::ProjectionType::Orthogonal);
    const engine::Vector3 p = camara->get_global_position();
    // The camera sits 12 / √2, about 8.49, above the target and 12 away along the ground. The
    // slope is 1 / √2, a pitch of about 35.26 degrees, which is the true isometric angle.
    EXPECT_NEAR(p.y - visor->target.y, 12.0 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(std::hypot(p.x - visor->target.x, p.z - visor->target.z), 12.0, 1e-6);
    EXPECT_EQ(visor->captura, visor_isometrico::Captura::NINGUNA);

    auto* jugador = dynamic_cast<apuntar_objetivo*>(visor->get_node_or_null("Vaquero"));
    ASSERT_NE(jugador, nullptr);
    EXPECT_NE(visor->linea_estado().find("Cargador 8/8 · Vida 300/300"), std::string::npos) << visor->linea_estado();
    // The remaining time is written straight into the gun, and the line is built afresh on each
    // call, so no frame is needed. 1.26 is shown with one decimal as 1.3.
    jugador->shooting->reload_remaining = 1.26;
    EXPECT_NE(visor->linea_estado().find("Recargando 1.3 s"), std::string::npos);
    jugador->health = 0.0;
    EXPECT_NE(visor->linea_estado().find("Sin vida · Enter: reiniciar prueba"), std::string::npos);
    // rfind from position 0 returns 0 only when the line starts with the help text, which must
    // hold even with the player dead.
    EXPECT_EQ(visor->linea_estado().rfind(visor->help_text, 0), 0u);

    // C toggles the range guides; R brings the camera back.
    auto* guias = dynamic_cast<engine::Node3D*>(visor->get_node_or_null("ReferenciaAlcance"));
    ASSERT_NE(guias, nullptr);
    auto c = engine::InputEvent::key(engine::Key::C, true);
    push_input(c);
    EXPECT_FALSE(guias->is_visible());
    // The third argument marks a key repeat from holding C down. It must be ignored: a second
    // toggle would show the guides again.
    auto repetida = engine::InputEvent::key(engine::Key::C, true, true);
    push_input(repetida);
    EXPECT_FALSE(guias->is_visible());
}

TEST_F(EscenasDesarrollo, ElDueloColocaAlTitanYSuPanelCuentaLaAccion) {
    // Set to false before the scene opens, so that the check further down would notice if the duel
    // wrote its own full screen into the player's option.
    EstadoPartida::pantalla_completa = false;
    auto* duelo = abrir<combate_titan>(escenas::RUTA_COMBATE_TITAN);
    ASSERT_NE(duelo, nullptr);
    titan_asedio* t = duelo->titan();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(EstadoPartida::combate_activo);
    // The duel's full screen is not the player's option.
    EXPECT_FALSE(EstadoPartida::pantalla_completa);
    const engine::Vector3 p = t->get_global_position();
    EXPECT_NEAR(p.x, 7.0, 1e-9);
    EXPECT_NEAR(p.z, -5.0, 1e-9);
    auto* jugador = dynamic_cast<apuntar_objetivo*>(duelo->get_node_or_null("Vaquero"));
    ASSERT_NE(jugador, nullptr);
    EXPECT_DOUBLE_EQ(jugador->shooting->max_range, 5.0);
    EXPECT_EQ(t->player.get(), jugador);
    step_frames(2);
    auto* estado = dynamic_cast<engine::Label*>(duelo->get_node_or_null("UI/Panel/Estado"));
    ASSERT_NE(estado, nullptr);
    EXPECT_EQ(estado->get_text().rfind("PRUEBA TEMPORAL · VAQUERO CONTRA TITÁN\nVida: 300 / 300 · Titán: 800 / 800\n"
                                       "Acción: Acercándose · Disparos: 0 · Puñetazos: 0\n",
                                       0),
              0u)
        << estado->get_text();
    // The state is forced by hand and texto_estado is read directly, without waiting for the panel
    // to refresh.
    t->state = titan_asedio::State::PUSHBACK;
    EXPECT_NE(duelo->texto_estado().find("Acción: Impulso de piernas"), std::string::npos);
    // The player's death switches combat off.
    jugador->health = 0.0;
    // Health was set without going through any damage call, so the scene needs a frame of its own
    // to notice the death.
    step_frames(1);
    EXPECT_FALSE(EstadoPartida::combate_activo);
}

TEST_F(EscenasDesarrollo, ElVisorDelTitanNoSaleDeSusLimites) {
    auto* visor = abrir<visor_titan>(escenas::RUTA_VISOR_TITAN);
    ASSERT_NE(visor, nullptr);
    auto* camara = dynamic_cast<engine::Camera3D*>(visor->get_node_or_null("Camara"));
    ASSERT_NE(camara, nullptr);
    EXPECT_NEAR((camara->get_global_position() - visor->centro).length(), 8.0, 1e-9);
    // Forty notches are far more than the way from 8 down to 4 needs, so the exact 4.0 shows the
    // clamp and not a lucky count. The loop below does the same up to 16.
    for (int i = 0; i < 40; ++i) {
        auto rueda = engine::InputEvent::mouse_button(engine::MouseButton::WheelUp, true);
        push_input(rueda);
    }
    EXPECT_DOUBLE_EQ(visor->distancia, 4.0);
    for (int i = 0; i < 40; ++i) {
        auto rueda = engine::InputEvent::mouse_button(engine::MouseButton::WheelDown, true);
        push_input(rueda);
    }
    EXPECT_DOUBLE_EQ(visor->distancia, 16.0);
    // Ten pixels sideways turn the camera by 0.08, that is 0.008 per pixel. A thousand pixels of
    // vertical motion would go far beyond the top, so the elevation stops at 1.4. Both the right
    // and the middle button orbit.
    auto arriba = engine::InputEvent::mouse_motion({}, engine::Vector2(10, 1000), engine::MOUSE_MASK_RIGHT);
    push_input(arriba);
    EXPECT_DOUBLE_EQ(visor->elevacion, 1.4);
    EXPECT_DOUBLE_EQ(visor->angulo, 3.69 - 0.08);
    auto abajo = engine::InputEvent::mouse_motion({}, engine::Vector2(0, -1000), engine::MOUSE_MASK_MIDDLE);
    push_input(abajo);
    EXPECT_DOUBLE_EQ(visor->elevacion, 0.05);
    // Positive vertical motion raises the elevation, so if this event counted, it would lift it
    // off 0.05. With no button held nothing may change.
    auto sin_boton = engine::InputEvent::mouse_motion({}, engine::Vector2(50, 50), 0);
    push_input(sin_boton);
    EXPECT_DOUBLE_EQ(visor->elevacion, 0.05);
    auto r = engine::InputEvent::key(engine::Key::R, true);
    push_input(r);
    EXPECT_DOUBLE_EQ(visor->angulo, 3.69);
    EXPECT_DOUBLE_EQ(visor->elevacion, 0.38);
    EXPECT_DOUBLE_EQ(visor->distancia, 8.0);
    // The fields alone are not enough: the camera node itself must have moved back to 8 from the
    // centre.
    EXPECT_NEAR((camara->get_global_position() - visor->centro).length(), 8.0, 1e-9);
}

TEST_F(EscenasDesarrollo, ElEnemigoFalsoMuereUnaVez) {
    auto* falso = add<enemigo_falso>();
    EXPECT_TRUE(falso->is_in_group("enemigos_prueba"));
    int muertes = 0;
    falso->murio.connect([&] { ++muertes; });
    falso->recibir_dano();
    // The second hit finds alive already false, so it must not emit murio again; a listener that
    // counts deaths would otherwise count this one twice.
    falso->recibir_dano();
    EXPECT_FALSE(falso->alive);
    EXPECT_FALSE(falso->is_visible());
    EXPECT_EQ(muertes, 1);
}

// Scenes find it as they find any enemy: the player aims at the living one
// and counts it, and a dead one is neither aimed at nor counted.
TEST_F(EscenasDesarrollo, ElEnemigoFalsoSeApuntaYSeCuentaComoUnEnemigo) {
    auto* jugador = add<apuntar_objetivo>();
    jugador->shooting_enabled = false;
    auto* falso = add<enemigo_falso>();
    falso->set_position(engine::Vector3(0, 0, -3));
    ObjetivoEnemigo* enemigo = objetivos::como_enemigo(falso);
    ASSERT_NE(enemigo, nullptr);
    EXPECT_TRUE(objetivos::vivo(falso));
    EXPECT_EQ(jugador->select_nearest(), falso);
    enemigo->take_damage(1.0e9);  // no health: bullets do it no harm
    EXPECT_TRUE(falso->alive);
    // This call, unlike take_damage, is what kills the fake enemy. With no living enemy left,
    // select_nearest returns null, not the dead node.
    falso->recibir_dano();
    EXPECT_FALSE(objetivos::vivo(falso));
    EXPECT_EQ(jugador->select_nearest(), nullptr);
}

}  // namespace

namespace {

// The combat capture waits for the cowboy's first shot: the robots must come to him.
TEST_F(EscenasDesarrollo, EnElVisorDelDesiertoElVaqueroDisparaALosRobots) {
    auto* visor = abrir<visor_isometrico>(escenas::RUTA_VISOR_DESIERTO);
    ASSERT_NE(visor, nullptr);
    auto* jugador = dynamic_cast<apuntar_objetivo*>(visor->get_node_or_null("Vaquero"));
    ASSERT_NE(jugador, nullptr);
    int frames = 0;
    // Stops at the first shot or at the capture's own frame limit, whichever comes first. Using
    // the same limit ties the two together: a shot seen here falls within the time the capture is
    // willing to wait.
    while (frames < visor_isometrico::LIMITE_COMBATE && jugador->shooting->shots_fired == 0) {
        step(1);
        ++frames;
    }
    EXPECT_GT(jugador->shooting->shots_fired, 0);
}

}  // namespace

namespace {

// A cowboy that never fires: the combat capture gives up after 900 frames with 1.
TEST_F(EscenasDesarrollo, UnaCapturaDeCombateSinDisparoTerminaALos900FotogramasConUno) {
    auto* visor = abrir<visor_isometrico>(escenas::RUTA_VISOR_DESIERTO);
    ASSERT_NE(visor, nullptr);
    auto* jugador = dynamic_cast<apuntar_objetivo*>(visor->get_node_or_null("Vaquero"));
    ASSERT_NE(jugador, nullptr);
    jugador->shooting_enabled = false;
    // Opening the scene has already run a frame, so the counter goes back to 0 when the capture
    // mode is switched on. Otherwise the limit would be reached earlier than the frames counted
    // below.
    visor->captura = visor_isometrico::Captura::COMBATE;
    visor->frames = 0;
    engine::LogCapture log;
    // One frame short of the limit nothing may happen yet; the quit must come on exactly the next
    // frame. The tree only records the request, so the test can still read the exit code.
    step_frames(visor_isometrico::LIMITE_COMBATE - 1);
    EXPECT_FALSE(tree().is_quit_requested());
    step_frames(1);
    EXPECT_TRUE(tree().is_quit_requested());
    EXPECT_EQ(tree().get_exit_code(), 1);
    EXPECT_TRUE(log.contains("No se ha observado ningún disparo"));
}

}  // namespace
