// The pause and result panels: hidden on entry, their texts, focus, theme
// and the signals of their buttons, also while the game is paused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/theme.h"
#include "paneles_fixture.h"
#include "scenes/ui/interfaz_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/menu_resultado.h"
#include "tests/support/signal_watcher.h"

namespace {

// Each test gets both panels newly built under the fixture's root, drives them with mostrar,
// ocultar and simulated clicks, then reads back visibility, focus, label text and signal counts.
// Controls are found by node name, so the names used here must match those the scene builders
// give.
class MenusPartidaTest : public juego_test::PanelesFixture {
protected:
    void SetUp() override {
        PanelesFixture::SetUp();
        // The downcast relies on the builder's root node being a menu_pausa, and the line below
        // relies on the same for menu_resultado.
        pausa = static_cast<menu_pausa*>(raiz()->add_child(escenas::construir_menu_pausa()));
        resultado = static_cast<menu_resultado*>(raiz()->add_child(escenas::construir_menu_resultado()));
    }
    engine::Button* boton(engine::Node* panel, const char* nombre) {
        return dynamic_cast<engine::Button*>(panel->find_child(nombre));
    }
    engine::Label* etiqueta(engine::Node* panel, const char* nombre) {
        return dynamic_cast<engine::Label*>(panel->find_child(nombre));
    }

    menu_pausa* pausa = nullptr;
    menu_resultado* resultado = nullptr;
};

TEST_F(MenusPartidaTest, BothPanelsStartHidden) {
    EXPECT_FALSE(pausa->is_visible());
    EXPECT_FALSE(resultado->is_visible());
}

TEST_F(MenusPartidaTest, PauseShowsItsNoteAndFocusesResume) {
    // Blanking the note first proves that mostrar writes the text, not that it was left over from
    // the scene.
    etiqueta(pausa, "NotaPausa")->set_text("");
    pausa->mostrar();
    EXPECT_TRUE(pausa->is_visible());
    EXPECT_EQ(etiqueta(pausa, "NotaPausa")->get_text(), "Combate, movimiento y temporizadores detenidos.");
    EXPECT_TRUE(boton(pausa, "Reanudar")->has_focus());
    pausa->ocultar();
    EXPECT_FALSE(pausa->is_visible());
}

TEST_F(MenusPartidaTest, PauseButtonsWorkWhilePaused) {
    auto reanudar = juego_test::watch(pausa->reanudar);
    auto opciones = juego_test::watch(pausa->opciones);
    auto menu = juego_test::watch(pausa->volver_al_menu);
    auto salir = juego_test::watch(pausa->salir);
    arbol->set_paused(true);
    pausa->mostrar();
    // The clicks come after these frames because clic aims at the centre of the control's current
    // global rectangle.
    frames(2);
    clic(boton(pausa, "OpcionesPausa"));
    clic(boton(pausa, "VolverMenu"));
    clic(boton(pausa, "SalirPausa"));
    EXPECT_EMITTED_TIMES(opciones, 1);
    EXPECT_EMITTED_TIMES(menu, 1);
    EXPECT_EMITTED_TIMES(salir, 1);
    // Checked before Reanudar is clicked, so a stray resume from the other three buttons would
    // show.
    EXPECT_NOT_EMITTED(reanudar);
    clic(boton(pausa, "Reanudar"));
    // The direct call must emit the same signal as the button: one click plus one call gives the
    // count of 2.
    pausa->reanudar_pedido();
    EXPECT_EMITTED_TIMES(reanudar, 2);
}

TEST_F(MenusPartidaTest, ResultCaptionFollowsTheRunState) {
    struct Caso {
        const char* estado;
        const char* boton;
    };
    // Only "completada" leads on to the shops; the other three states share the restart caption.
    for (const Caso& c : {Caso{"completada", "TIENDAS Y SIGUIENTE FASE"}, Caso{"muerta", "EMPEZAR DE NUEVO"},
                          Caso{"en_curso", "EMPEZAR DE NUEVO"}, Caso{"menu", "EMPEZAR DE NUEVO"}}) {
        SCOPED_TRACE(c.estado);
        EstadoPartida::estado_partida = c.estado;
        // Hiding the panel between cases ties the visibility check to this pass's mostrar, not the
        // previous one.
        resultado->ocultar();
        resultado->mostrar("TÍTULO", "Mensaje · ñ", nullptr);
        EXPECT_TRUE(resultado->is_visible());
        EXPECT_EQ(boton(resultado, "BotonNuevaPartida")->get_text(), c.boton);
        EXPECT_EQ(etiqueta(resultado, "TituloResultado")->get_text(), "TÍTULO");
        EXPECT_EQ(etiqueta(resultado, "MensajeResultado")->get_text(), "Mensaje · ñ");
        EXPECT_TRUE(boton(resultado, "BotonNuevaPartida")->has_focus());
    }
}

TEST_F(MenusPartidaTest, ResultButtonsWorkWhilePaused) {
    auto nueva = juego_test::watch(resultado->nueva_partida);
    auto menu = juego_test::watch(resultado->volver_al_menu);
    arbol->set_paused(true);
    resultado->mostrar("PARTIDA TERMINADA", "Has caído", nullptr);
    frames(2);
    clic(boton(resultado, "BotonNuevaPartida"));
    EXPECT_EMITTED_TIMES(nueva, 1);
    EXPECT_NOT_EMITTED(menu);
    clic(boton(resultado, "BotonVolverMenu"));
    EXPECT_EMITTED_TIMES(menu, 1);
}

TEST_F(MenusPartidaTest, ASheetWithoutThemeKeepsThePanelsTheme) {
    auto propio = std::make_shared<engine::Theme>();
    pausa->set_theme(propio);
    resultado->set_theme(propio);
    // Two ways of having no theme are covered: a null sheet, and a sheet whose tema is empty.
    auto sin_tema = std::make_shared<PersonajeUI>();
    sin_tema->tema.clear();
    pausa->mostrar(nullptr);
    pausa->mostrar(sin_tema);
    resultado->mostrar("T", "M", nullptr);
    resultado->mostrar("T", "M", sin_tema);
    // The shared pointers are compared by address, so even an identical copy of the theme would
    // fail.
    EXPECT_EQ(pausa->get_theme(), propio);
    EXPECT_EQ(resultado->get_theme(), propio);
}

}  // namespace
