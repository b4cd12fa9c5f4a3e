// The hub and the coin-upgrade screen drawn through a real window (Xvfb, or
// SDL's offscreen EGL driver without X), kept as artefacts under
// $JUEGO_TEST_TMP/capturas. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scenes/ui/pantallas_entre_fases.h"
#include "scripts/ui/continuacion_personaje.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/preparacion_partida.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int kAncho = 1280, kAlto = 720;

using juego_test::claros;

TEST(CapturaEntreFases, HubAndCoinScreenShowTheirTextsAndCards) {
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();
    escenas::registrar_escenas_entre_fases();

    // A run paused after phase 2 with enough coins for the cheaper cards.
    EstadoPartida::divisas = engine::Dictionary{{"monedas", 35.0}, {"cristales", 12.0}};
    EstadoPartida::inicio_fase = engine::Dictionary{{"nivel", int64_t{4}}, {"xp", 20.0}, {"requisito", int64_t{90}},
                                                    {"vida_maxima", 160.0}, {"dano", 12.0}, {"alcance", 6.0}};
    ASSERT_TRUE(EstadoPartida::guardar_continuacion(1, 2));

    ASSERT_TRUE(arbol.change_scene_to_file(EstadoPartida::RUTA_PREPARACION));
    juego.avanzar(30);
    auto* hub = dynamic_cast<preparacion_partida*>(arbol.get_current_scene());
    ASSERT_NE(hub, nullptr);
    engine::Image img_hub;
    ASSERT_TRUE(juego.capturar(img_hub, "preparacion_partida.png"));
    const std::string c = std::string(preparacion_partida::COLUMNA) + "/";
    for (const char* n : {"Titulo", "Informacion", "MejorasArma", "Continuar", "Volver"}) {
        auto* control = hub->get_node<engine::Control>(c + n);
        ASSERT_NE(control, nullptr) << n;
        EXPECT_GT(claros(img_hub, control), 40) << n << " shows no text";
    }

    hub->get_node<engine::Button>(c + "Continuar")->pressed.emit();
    juego.avanzar(30);
    auto* mejoras = dynamic_cast<continuacion_personaje*>(arbol.get_current_scene());
    ASSERT_NE(mejoras, nullptr);
    engine::Image img_mejoras;
    ASSERT_TRUE(juego.capturar(img_mejoras, "continuacion_personaje.png"));
    const std::string m = std::string(continuacion_personaje::COLUMNA) + "/";
    int apagadas = 0;
    for (const char* t : continuacion_personaje::TARJETAS) {
        auto* tarjeta = mejoras->get_node<engine::Button>(m + "Tarjetas/" + t);
        ASSERT_NE(tarjeta, nullptr) << t;
        // A card the coins do not reach is dimmed, text and all.
        if (tarjeta->is_disabled()) {
            EXPECT_GT(claros(img_mejoras, tarjeta, 0.25), 40) << t << " shows no text";
            EXPECT_EQ(claros(img_mejoras, tarjeta), 0) << t << " is not dimmed";
        } else {
            EXPECT_GT(claros(img_mejoras, tarjeta), 40) << t << " shows no text";
        }
        // Every card fits on the screen.
        const engine::Rect2 r = tarjeta->get_global_rect();
        EXPECT_GE(r.position.x, 0.0) << t;
        EXPECT_LE(r.position.x + r.size.x, kAncho) << t;
        EXPECT_LE(r.position.y + r.size.y, kAlto) << t;
    }
    // 35 coins: strength and health within reach, the two coin upgrades not.
    for (const char* t : continuacion_personaje::TARJETAS)
        apagadas += mejoras->get_node<engine::Button>(m + "Tarjetas/" + t)->is_disabled();
    EXPECT_EQ(apagadas, 2);
    EXPECT_GT(claros(img_mejoras, mejoras->get_node<engine::Control>(m + "Datos/Informacion")), 100);
}

}  // namespace
