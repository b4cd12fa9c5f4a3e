// The start-up node: options loaded once, the benchmark switch, and the
// close request that saves and quits exactly once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/io/user_data.h"
#include "engine/os/application.h"
#include "engine/os/null_backend.h"
#include "engine/scene/input_event.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/tab_container.h"
#include "scripts/performance/arranque_movil.h"
#include "scripts/performance/salida_guardado.h"
#include "tests/juego/arranque/arranque_fixture.h"

namespace {

// A screen that counts its saves and answers with `exito`.
class PantallaConGuardado : public engine::Node, public SalidaGuardado {
public:
    // The answer is fixed for the life of the screen, so a test picks a working or a failing save
    // when it builds one.
    explicit PantallaConGuardado(bool exito) : engine::Node("Pantalla"), exito_(exito) {}
    bool preparar_salida_guardado() override {
        // Counted before answering, so a failed save counts too; the failing test below also
        // expects 1.
        ++guardados;
        return exito_;
    }
    int guardados = 0;

private:
    bool exito_;
};

class ArranqueMovilTest : public juego_test::ArranqueFixture {
protected:
    void TearDown() override {
        // Two tests register scenes, and the registry outlives the test object, so it is emptied
        // here or those scenes would still be there for the next test. The override replaces the
        // fixture's own TearDown, which therefore has to be called by name to reset the services,
        // the resource cache and the package.
        engine::SceneRegistry::clear();
        juego_test::ArranqueFixture::TearDown();
    }

    // A tree run by a headless application, with the start-up node under the
    // root connected to the window's close request.
    struct Juego {
        // Has to stay declared before `app`: members are built in order and destroyed in reverse,
        // so the application's reference to the tree holds for its whole life.
        engine::SceneTree arbol;
        engine::Application app{arbol, std::make_unique<engine::NullBackend>()};
        ArranqueMovil* arranque = nullptr;

        // Runs after both members exist, so the address of `close_requested` is that of a finished
        // application. The options and the marker file are picked up while this node is set up, so
        // a test must write its files before it creates a Juego.
        Juego() { arranque = arbol.get_root()->add_child<ArranqueMovil>(&app.close_requested); }
        // The cast holds because the application above is built with a NullBackend and no test
        // swaps it.
        engine::NullBackend& plataforma() { return static_cast<engine::NullBackend&>(app.backend()); }
        template <class T>
        T* abrir(std::unique_ptr<T> escena) {
            // Read before the move, which leaves `escena` empty. From then on the tree owns the
            // screen, so the returned pointer is good only while that screen exists.
            T* puntero = escena.get();
            arbol.change_scene_to_node(std::move(escena));
            // One frame is run here, so the caller gets its screen back after the change has gone
            // through an iteration.
            app.iterate(1.0 / 60.0);
            return puntero;
        }
    };
};

TEST_F(ArranqueMovilTest, SitsUnderTheRootAndLoadsTheOptionsOnce) {
    // 3000 lies past the last minute of a day, 23 * 60 + 59 = 1439, so 1439 is what must come
    // back, while a volume of 0.5 is in range and is kept as written.
    ASSERT_TRUE(engine::UserData::write(PreferenciasJuego::RUTA, "[opciones]\nvolumen=0.5\nminutos_manual=3000\n"));
    Juego juego;
    EXPECT_EQ(juego.arbol.get_root()->get_node_or_null("ArranqueMovil"), juego.arranque);
    EXPECT_DOUBLE_EQ(SonidoFX::volumen, 0.5);
    EXPECT_EQ(AmbienteJuego::minutos_manual, 1439);
    EXPECT_FALSE(juego.arranque->_cerrando);

    // Screens change; the start-up node stays and reads the file no more.
    ASSERT_TRUE(engine::UserData::write(PreferenciasJuego::RUTA, "[opciones]\nvolumen=0.2\n"));
    juego.abrir(std::make_unique<engine::Node>("Menu"));
    juego.abrir(std::make_unique<engine::Node>("Otra"));
    EXPECT_EQ(juego.arbol.get_root()->get_node_or_null("ArranqueMovil"), juego.arranque);
    // Still the first file's 0.5; a second read at either screen change would have brought in 0.2.
    EXPECT_DOUBLE_EQ(SonidoFX::volumen, 0.5);
}

TEST_F(ArranqueMovilTest, TwoCloseRequestsSaveOnceAndQuitOnceWithZero) {
    Juego juego;
    auto* pantalla = juego.abrir(std::make_unique<PantallaConGuardado>(true));
    juego.plataforma().request_close();
    // False tells the caller that the loop is over: the request was handled within this one frame.
    EXPECT_FALSE(juego.app.iterate(1.0 / 60.0));
    // The platform's notice of the same close arrives as well.
    juego.arranque->aviso_cierre();
    // A third notice, after the first one has already led to a quit. With the direct call above,
    // both ways in are tried again, and `guardados` must still be 1.
    juego.plataforma().request_close();
    juego.app.iterate(1.0 / 60.0);
    EXPECT_EQ(pantalla->guardados, 1);
    EXPECT_TRUE(juego.arranque->_cerrando);
    EXPECT_TRUE(juego.arbol.is_quit_requested());
    EXPECT_EQ(juego.arbol.get_exit_code(), 0);
}

TEST_F(ArranqueMovilTest, ScreenWithoutSaveQuitsWithoutSaving) {
    Juego juego;
    juego.abrir(std::make_unique<engine::Node>("Menu"));
    juego.arranque->aviso_cierre();
    // Needs no frame in between: the quit request is already set when `aviso_cierre` returns.
    EXPECT_TRUE(juego.arbol.is_quit_requested());
    EXPECT_EQ(juego.arbol.get_exit_code(), 0);
}

TEST_F(ArranqueMovilTest, FailedSaveOnCloseQuitsWithAnErrorCode) {
    Juego juego;
    auto* pantalla = juego.abrir(std::make_unique<PantallaConGuardado>(false));
    // Created before the close request, so that the error logged during the save falls inside the
    // capture.
    engine::LogCapture registro;
    juego.plataforma().request_close();
    // The return value is the game's exit code: 1 here, where a working save gives 0. The game
    // quits in both cases; a failed save does not keep it open.
    EXPECT_EQ(juego.app.run_headless(5), 1);
    EXPECT_EQ(pantalla->guardados, 1);
    EXPECT_TRUE(registro.contains("ERROR"));
    EXPECT_TRUE(registro.contains("No se pudo guardar la partida al cerrar el juego"));
}

TEST_F(ArranqueMovilTest, MeasurementReplacesTheFirstScreenWithTheBenchmark) {
    engine::SceneRegistry::register_scene(ArranqueMovil::RUTA_MEDICION,
                                          [] { return std::make_unique<engine::Node>("Medicion"); });
    engine::SceneRegistry::register_scene("scenes/ui/menu_principal",
                                          [] { return std::make_unique<engine::Node>("Menu"); });
    // Must exist before the Juego is built, since the start-up reads it and removes it. The value
    // false only switches the profile off; the measurement runs all the same.
    ASSERT_TRUE(engine::UserData::write(PerfilMovil::MARCADOR, R"({"optimizado": false})"));
    Juego juego;
    EXPECT_TRUE(PerfilMovil::medir);
    // The menu is asked for by its path, as a normal start would do, yet after two frames the
    // current path must be the benchmark's.
    juego.arbol.change_scene_to_file("scenes/ui/menu_principal");
    juego.app.iterate(1.0 / 60.0);
    juego.app.iterate(1.0 / 60.0);
    ASSERT_NE(juego.arbol.get_current_scene(), nullptr);
    EXPECT_EQ(juego.arbol.get_current_scene_path(), ArranqueMovil::RUTA_MEDICION);
    // The marker is used up by one start, so the next one is an ordinary start.
    EXPECT_FALSE(engine::UserData::exists(PerfilMovil::MARCADOR));
}

TEST_F(ArranqueMovilTest, NoMarkerKeepsTheFirstScreen) {
    // Registered although it must not be shown: a wrong switch would then have a real scene to go
    // to and would fail the comparison below.
    engine::SceneRegistry::register_scene(ArranqueMovil::RUTA_MEDICION,
                                          [] { return std::make_unique<engine::Node>("Medicion"); });
    Juego juego;
    auto* menu = juego.abrir(std::make_unique<engine::Node>("Menu"));
    // `abrir` has already run one frame; this second one matches the two frames the benchmark
    // switch is given in the test above.
    juego.app.iterate(1.0 / 60.0);
    EXPECT_EQ(juego.arbol.get_current_scene(), menu);
}

// Effect players of the click sound: they hang from the start-up node.
int clics(const ArranqueMovil* arranque) {
    // Counts the players present now, not the clicks made so far, so a limit on simultaneous
    // sounds shows as a number that stops rising.
    int n = 0;
    for (engine::Node* hijo : arranque->get_children())
        if (hijo->get_meta("fx_id").as_string() == "boton") ++n;
    return n;
}

TEST_F(ArranqueMovilTest, ButtonOfALaterScreenClicksOnPressDownEvenWhilePaused) {
    Juego juego;
    auto pantalla = std::make_unique<engine::Control>("Pausa");
    pantalla->set_size({400, 300});
    // A pause panel: interface that keeps running while the game is paused.
    pantalla->set_process_mode(engine::ProcessMode::Always);
    auto* boton = pantalla->add_child<engine::Button>("Continuar");
    boton->set_position({10, 10});
    boton->set_size({100, 40});
    juego.abrir(std::move(pantalla));
    juego.arbol.set_paused(true);
    EXPECT_EQ(clics(juego.arranque), 0);

    // The button covers x 10 to 110 and y 10 to 50, so (50, 30) lies inside it.
    auto abajo = engine::InputEvent::mouse_button(engine::MouseButton::Left, true, {50, 30});
    abajo.button_mask = engine::MOUSE_MASK_LEFT;
    juego.plataforma().inject(abajo);
    juego.app.iterate(1.0 / 60.0);
    EXPECT_EQ(clics(juego.arranque), 1);

    // Released away from the button: the press is cancelled, the click stays.
    auto fuera = engine::InputEvent::mouse_motion({300, 250}, {250, 220}, engine::MOUSE_MASK_LEFT);
    // (300, 250) is outside the button but still on the 400 by 300 panel; the motion's second
    // vector is the step from the press, 300 - 50 and 250 - 30.
    auto arriba = engine::InputEvent::mouse_button(engine::MouseButton::Left, false, {300, 250});
    juego.plataforma().inject(fuera);
    juego.plataforma().inject(arriba);
    juego.app.iterate(1.0 / 60.0);
    EXPECT_EQ(clics(juego.arranque), 1);
}

TEST_F(ArranqueMovilTest, TabChangeClicksAndPickingTheSameTabDoesNot) {
    Juego juego;
    auto pantalla = std::make_unique<engine::Control>("Opciones");
    auto* pestanas = pantalla->add_child<engine::TabContainer>("Pestanas");
    pestanas->add_child<engine::Control>("Sonido");
    pestanas->add_child<engine::Control>("Pantalla");
    juego.abrir(std::move(pantalla));

    pestanas->set_current_tab(1);
    EXPECT_EQ(clics(juego.arranque), 1);
    pestanas->set_current_tab(1);
    EXPECT_EQ(clics(juego.arranque), 1);
    // Only ever two click sounds at once.
    pestanas->set_current_tab(0);
    // The third real change after 0 to 1 and 1 to 0, yet only two players may be present.
    pestanas->set_current_tab(1);
    EXPECT_EQ(clics(juego.arranque), 2);
}

// The shop screens move their column out of the tree and back: its buttons
// keep one click each, so a press plays one sound and leaves room for the next.
TEST_F(ArranqueMovilTest, AButtonThatReentersTheTreeClicksOncePerPress) {
    Juego juego;
    auto pantalla = std::make_unique<engine::Control>("Tienda");
    auto* columna = pantalla->add_child<engine::Control>("Columna");
    auto* boton = columna->add_child<engine::Button>("Comprar");
    auto* pestanas = columna->add_child<engine::TabContainer>("Pestanas");
    pestanas->add_child<engine::Control>("Uno");
    pestanas->add_child<engine::Control>("Dos");
    engine::Control* raiz = juego.abrir(std::move(pantalla));
    // `remove_child` hands the column back and `add_child` takes it again, so `columna` and
    // `boton` stay valid throughout. A click handler connected anew on each of the three entries
    // would make a single press leave more than one player.
    for (int i = 0; i < 3; ++i) raiz->add_child(raiz->remove_child(columna));
    ASSERT_EQ(boton->get_tree(), &juego.arbol);

    boton->button_down.emit();
    EXPECT_EQ(clics(juego.arranque), 1);
    pestanas->set_current_tab(1);
    // One player from the button and one from the tab change.
    EXPECT_EQ(clics(juego.arranque), 2);
}

}  // namespace
