// The main menu, its picker and a crystal shop drawn through a real window
// (Xvfb, or SDL's offscreen EGL driver without X), kept as artefacts under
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
#include "engine/ui/container.h"
#include "engine/ui/label.h"
#include "scenes/ui/pantalla_menu.h"
#include "scenes/ui/pantallas_entre_fases.h"
#include "scenes/ui/pantallas_tiendas.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/fondo_menu.h"
#include "scripts/ui/menu_principal.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/preparacion_partida.h"
#include "scripts/ui/tiendas.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

namespace {

// Both the bounds check and the reactor's sample point are worked out from this size, so the
// captured window has to match it.
constexpr int kAncho = 1280, kAlto = 720;

using juego_test::claros;

// The whole rectangle must fit, and touching an edge counts as inside: a control 200 wide passes
// at x = 1080 and fails at x = 1081.
bool dentro(const engine::Control* c) {
    const engine::Rect2 r = c->get_global_rect();
    return r.position.x >= 0 && r.position.y >= 0 && r.position.x + r.size.x <= kAncho &&
           r.position.y + r.size.y <= kAlto;
}

// One run walks menu, picker, hub and shop in sequence, so each stage needs the scene left by the
// one before. The ASSERT checks stop the test where a missing scene or control would otherwise be
// dereferenced.
TEST(CapturaMenu, MenuPickerAndWeaponShopShowTheirTexts) {
    juego_test::VentanaJuego juego;
    // Without a display the test is skipped rather than failed, and the reason goes into the skip
    // message.
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();
    escenas::registrar_escena_menu();
    escenas::registrar_escenas_entre_fases();
    escenas::registrar_escenas_tiendas();
    // The cowboy is playable: his game scene exists (a stand-in is enough here).
    engine::SceneRegistry::register_scene(EstadoPartida::RUTA_JUEGO,
                                          [] { return std::make_unique<engine::Node>("PartidaFalsa"); });

    // A cowboy run after phase 1 with crystals to spend.
    EstadoPartida::divisas = engine::Dictionary{
        {"monedas", 20.0}, {"cristales", 650.0}, {"cristales_personaje", 0.0}, {"cristales_juego", 0.0}};
    // These are the stats phase 2 starts with. They and the currencies are static state of
    // EstadoPartida, filled in before the continuation is saved.
    EstadoPartida::inicio_fase = engine::Dictionary{{"nivel", int64_t{2}}, {"xp", 0.0}, {"requisito", int64_t{60}},
                                                    {"vida_maxima", 300.0}, {"dano", 10.0}, {"alcance", 5.0}};
    ASSERT_TRUE(EstadoPartida::guardar_continuacion(1, 2));

    ASSERT_TRUE(arbol.change_scene_to_file(EstadoPartida::RUTA_MENU));
    // Frames have to run before the current scene is read and captured, so that the change of
    // scene and its layout have taken place.
    juego.avanzar(20);
    auto* menu = dynamic_cast<menu_principal*>(arbol.get_current_scene());
    ASSERT_NE(menu, nullptr);
    // The same image is reused by each capture, so the pixels of one screen must be checked before
    // the next is taken.
    engine::Image img;
    ASSERT_TRUE(juego.capturar(img, "menu_principal.png"));
    for (const char* n : {"Titulo", "BotonContinuar", "BotonNueva", "BotonOpciones", "BotonSalir", "Nota", "Creditos"}) {
        auto* c = dynamic_cast<engine::Control*>(menu->find_child(n, true));
        ASSERT_NE(c, nullptr) << n;
        // Text is detected by counting bright pixels inside the control's rectangle. This proves
        // that something light was drawn there, not that the wording is right.
        EXPECT_GT(claros(img, c), 40) << n << " shows no text";
        EXPECT_TRUE(dentro(c)) << n;
    }
    // The backdrop's cyan reactor glows right of the column.
    const engine::Color reactor = img.get_pixel(static_cast<int>(0.735 * kAncho), static_cast<int>(0.43 * kAlto));
    // The sample is pixel (940, 309), from 0.735 * 1280 = 940.8 and 0.43 * 720 = 309.6, both
    // truncated. Comparing blue with red tests the hue without fixing an exact colour.
    EXPECT_GT(reactor.b, reactor.r);

    menu->_elegir_personaje(true);
    juego.avanzar(10);
    ASSERT_TRUE(juego.capturar(img, "selector_personajes.png"));
    for (const char* id : {"vaquero", "ganster", "pirata"}) {
        auto* elegir = dynamic_cast<engine::Button*>(menu->selector()->find_child(std::string("Elegir_") + id, true));
        ASSERT_NE(elegir, nullptr) << id;
        EXPECT_TRUE(dentro(elegir)) << id;
        // A disabled button draws dimmer text, so its brightness threshold drops from 0.6 to 0.25;
        // otherwise a locked character would look blank.
        EXPECT_GT(claros(img, elegir, elegir->is_disabled() ? 0.25 : 0.6), 30) << id << " shows no text";
    }

    // Continue, then the weapon shop through the hub's button.
    menu->_iniciar_personaje("vaquero", true);
    juego.avanzar(10);
    // The menu pointer is not used past this point, since the hub has taken its place as the
    // current scene.
    auto* hub = dynamic_cast<preparacion_partida*>(arbol.get_current_scene());
    ASSERT_NE(hub, nullptr);
    // Emitting the signal runs the button's handlers directly, with no pointer position or click
    // involved.
    hub->get_node<engine::Button>(std::string(preparacion_partida::COLUMNA) + "/MejorasArma")->pressed.emit();
    juego.avanzar(20);
    auto* tienda = dynamic_cast<tiendas*>(arbol.get_current_scene());
    ASSERT_NE(tienda, nullptr);
    ASSERT_TRUE(juego.capturar(img, "tienda_armas.png"));
    ASSERT_EQ(tienda->botones.size(), 3u);
    // Each entry is a reference that may no longer resolve, so the pointer is checked before use.
    for (const auto& ref : tienda->botones) {
        engine::Button* carta = ref.get();
        ASSERT_NE(carta, nullptr);
        EXPECT_TRUE(dentro(carta)) << carta->get_name();
        EXPECT_GT(claros(img, carta, carta->is_disabled() ? 0.25 : 0.6), 40) << carta->get_name() << " shows no text";
    }
    for (const char* n : {"Saldo", "Refrescar", "Volver"}) {
        auto* c = dynamic_cast<engine::Control*>(tienda->columna()->get_node_or_null(n));
        ASSERT_NE(c, nullptr) << n;
        EXPECT_TRUE(dentro(c)) << n;
        EXPECT_GT(claros(img, c), 40) << n << " shows no text";
    }
}

TEST(FondoMenu, DibujaDesdeOchoUnidadesEIgnoraElPuntero) {
    fondo_menu fondo;
    // Ignoring the mouse keeps the full backdrop from taking clicks meant for the buttons.
    EXPECT_EQ(fondo.get_mouse_filter(), engine::MouseFilter::Ignore);
    // One side under eight units is enough to draw nothing, even when the other is 200.
    fondo.set_size(engine::Vector2(200, 7));
    fondo.update_draw_commands();
    EXPECT_TRUE(fondo.get_draw_commands().empty());
    fondo.set_size(engine::Vector2(8, 8));
    // The command list was already updated once, so a redraw is requested explicitly before asking
    // for it again at 8 by 8, the smallest size that draws.
    fondo.queue_redraw();
    fondo.update_draw_commands();
    // Gradient bands, floor, grid, columns, shards, glow, rings, beam, spokes, traces, vignette.
    EXPECT_GT(fondo.get_draw_commands().size(), 64u + 30u + 14u * 2u);
}

}  // namespace
