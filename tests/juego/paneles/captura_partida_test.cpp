// The cowboy's game scene drawn through a real window: captures at the start,
// with the level-up cards open, paused and at the result panel, kept as CI
// artefacts under $JUEGO_TEST_TMP/capturas. A click on the first card resumes
// the match. Without a display the test starts its own Xvfb (falling back to
// SDL's offscreen EGL driver when Xvfb is missing); skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int kAncho = 1280, kAlto = 720;

using juego_test::luminancia;

// Bright pixels (text) and dark pixels (the dimmed world and the panel face)
// inside a rectangle of the capture.
struct Recuento {
    int claros = 0;
    int oscuros = 0;
};
Recuento contar(const engine::Image& img, const engine::Rect2& r) {
    Recuento n;
    const int x0 = std::max(0, static_cast<int>(r.position.x)), y0 = std::max(0, static_cast<int>(r.position.y));
    const int x1 = std::min(img.get_width(), static_cast<int>(r.position.x + r.size.x));
    const int y1 = std::min(img.get_height(), static_cast<int>(r.position.y + r.size.y));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double l = luminancia(img.get_pixel(x, y));
            if (l > 0.7) ++n.claros;
            if (l < 0.2) ++n.oscuros;
        }
    return n;
}

class CapturaPartida : public ::testing::Test {
protected:
    static void enviar(engine::SceneTree& arbol, engine::InputEvent e) { arbol.push_input(e); }
    static void clic(engine::SceneTree& arbol, const engine::Control* c) {
        const engine::Rect2 r = c->get_global_rect();
        const engine::Vector2 centro = r.position + r.size * 0.5;
        auto abajo = engine::InputEvent::mouse_button(engine::MouseButton::Left, true, centro);
        abajo.button_mask = engine::MOUSE_MASK_LEFT;
        enviar(arbol, abajo);
        enviar(arbol, engine::InputEvent::mouse_button(engine::MouseButton::Left, false, centro));
    }
};

TEST_F(CapturaPartida, StartCardsPauseAndResult) {
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();

    juego.nueva_partida("vaquero");
    juego.avanzar(2);
    engine::Node* escena = arbol.get_current_scene();
    ASSERT_NE(escena, nullptr);
    ASSERT_EQ(arbol.get_current_scene_path(), EstadoPartida::RUTA_JUEGO);
    auto* capa = escena->get_node<controlador_partida>("Interfaz");
    ASSERT_NE(capa, nullptr) << "the game scene has no interface layer";
    auto* bonos = escena->get_node<BonosPartida>("Bonos");
    auto* jugador = escena->get_node<apuntar_objetivo>("Vaquero");
    ASSERT_TRUE(bonos && jugador);
    ASSERT_EQ(EstadoPartida::estado_partida, "en_curso");

    // The start: the HUD over the arena, nothing else.
    juego.avanzar(60);
    engine::Image inicio;
    ASSERT_TRUE(juego.capturar(inicio, "partida_inicio.png"));
    EXPECT_FALSE(arbol.is_paused());
    EXPECT_FALSE(capa->seleccion()->is_visible());
    EXPECT_FALSE(capa->pausa()->is_visible());
    auto* nombre = dynamic_cast<engine::Control*>(capa->hud()->find_child("Nombre"));
    ASSERT_NE(nombre, nullptr);
    EXPECT_GT(contar(inicio, nombre->get_global_rect()).claros, 50) << "the HUD shows no name";
    const engine::Rect2 pantalla(0, 0, kAncho, kAlto);

    // A level-up: the cards open over a paused game.
    bonos->pendientes += 1;
    juego.avanzar(10);
    seleccion_bonos* cartas = capa->seleccion();
    ASSERT_TRUE(cartas->is_visible());
    ASSERT_TRUE(arbol.is_paused());
    ASSERT_FALSE(cartas->tarjetas().empty());
    engine::Image img_cartas;
    ASSERT_TRUE(juego.capturar(img_cartas, "partida_cartas.png"));
    for (engine::Button* t : cartas->tarjetas()) {
        const Recuento n = contar(img_cartas, t->get_global_rect());
        EXPECT_GT(n.claros, 200) << t->get_name() << ": no text drawn on the card";
    }

    // The player clicks the first card: it is taken and the match runs again.
    const double tiempo_antes = EstadoPartida::tiempo_intento;
    clic(arbol, cartas->tarjetas()[0]);
    EXPECT_FALSE(cartas->is_visible());
    EXPECT_FALSE(arbol.is_paused());
    EXPECT_EQ(bonos->pendientes, 0);
    EXPECT_EQ(bonos->elecciones.size(), 1u);
    juego.avanzar(30);
    EXPECT_GT(EstadoPartida::tiempo_intento, tiempo_antes);

    // The cancel key pauses.
    enviar(arbol, engine::InputEvent::key(engine::Key::Escape, true));
    enviar(arbol, engine::InputEvent::key(engine::Key::Escape, false));
    juego.avanzar(10);
    ASSERT_TRUE(capa->pausa()->is_visible());
    ASSERT_TRUE(arbol.is_paused());
    engine::Image img_pausa;
    ASSERT_TRUE(juego.capturar(img_pausa, "partida_pausa.png"));
    EXPECT_GT(contar(img_pausa, capa->pausa()->get_node<engine::Control>("Centro/Panel")->get_global_rect()).claros, 300);
    // The world shows dimmed behind the panel.
    EXPECT_GT(contar(img_pausa, pantalla).oscuros, 2 * contar(inicio, pantalla).oscuros);
    enviar(arbol, engine::InputEvent::key(engine::Key::Escape, true));
    enviar(arbol, engine::InputEvent::key(engine::Key::Escape, false));
    EXPECT_FALSE(arbol.is_paused());

    // The character falls: the match ends and the result panel shows.
    jugador->receive_contact_damage(jugador->health * 100.0 + 1000.0);
    menu_resultado* resultado = capa->resultado();
    for (int i = 0; i < 900 && !resultado->is_visible(); ++i) juego.avanzar(1);
    ASSERT_TRUE(resultado->is_visible()) << "estado: " << EstadoPartida::estado_partida;
    juego.avanzar(5);
    EXPECT_TRUE(arbol.is_paused());
    EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
    engine::Image img_resultado;
    ASSERT_TRUE(juego.capturar(img_resultado, "partida_resultado.png"));
    EXPECT_GT(
        contar(img_resultado, resultado->get_node<engine::Control>("Centro/Panel")->get_global_rect()).claros, 300);
    EXPECT_EQ(dynamic_cast<engine::Button*>(resultado->find_child("BotonNuevaPartida"))->get_text(),
              "EMPEZAR DE NUEVO");
}

}  // namespace
