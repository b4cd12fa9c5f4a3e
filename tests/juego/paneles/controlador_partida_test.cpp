// The in-match controller over a small match: level notices, the result,
// the card selection cycle with the pause it holds, the cancel action, F3,
// the options screen and leaving the match.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/user_data.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/script_registry.h"
#include "engine/ui/box_container.h"
#include "paneles_fixture.h"
#include "scenes/ui/interfaz_partida.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/catalogo_bonos.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/adaptador_vaquero.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/panel_opciones.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/support/signal_watcher.h"

namespace {

using engine::Key;

// Stands in for the options screen: counts what the host asks of it.
class OpcionesPrueba : public panel_opciones {
public:
    // Takes the name of the real screen, under which the layer looks for it, and starts hidden so
    // that the pause panel is what opens it.
    OpcionesPrueba() : panel_opciones("Opciones") { hide(); }
    void mostrar() override {
        ++mostrada;
        show();
    }
    // Only counts and stays open, so a test can see that the host asks the screen to leave and
    // does not close it by itself.
    void solicitar_volver() override { ++peticiones_volver; }
    int mostrada = 0;
    int peticiones_volver = 0;
};

// Builds a small match by hand: a character, its bonuses and the real interface layer under one
// node. Tests change the static run state or the bonuses, step frames and look at how the layer
// reacts, so most of them need no enemies, waves or match manager.
class ControladorPartidaTest : public juego_test::PanelesFixture {
protected:
    void SetUp() override {
        PanelesFixture::SetUp();
        registrar_adaptadores_hud();
        EstadoPartida::estado_partida = "en_curso";
        EstadoPartida::fase = 1;
        partida = raiz()->add_child<engine::Node3D>("Partida");
        jugador = partida->add_child<apuntar_objetivo>();
        // The name matters: the layer's default path to the character looks for a node called
        // this.
        jugador->set_name("Vaquero");
        bonos = partida->add_child<BonosPartida>();
        bonos->jugador = jugador;
        // A fixed seed makes the cards drawn the same in every run.
        bonos->rng.set_seed(11);
    }
    void TearDown() override {
        // Both registries are global. Scenes registered by one test, such as those of
        // registrar_destinos(), would otherwise remain for the next.
        engine::SceneRegistry::clear();
        engine::ScriptRegistry::clear();
        PanelesFixture::TearDown();
    }
    // The layer enters last, as in the game scene, optionally with an options screen.
    void montar(bool con_opciones = false) {
        auto capa_nueva = escenas::construir_interfaz_partida();
        // The layer's real options screen makes way for the stand-in (or for none).
        if (engine::Node* real = capa_nueva->get_node_or_null("Opciones")) capa_nueva->remove_child(real);
        if (con_opciones) opciones = capa_nueva->add_child<OpcionesPrueba>();
        // The tree takes ownership and the fixture keeps a plain pointer. By now the character and
        // the bonuses are there, so the layer finds them as it enters.
        capa = static_cast<controlador_partida*>(partida->add_child(std::move(capa_nueva)));
        frames(1);
    }
    seleccion_bonos* cartas() { return capa->seleccion(); }
    bool pausado() { return arbol->is_paused(); }
    bool cartas_visibles() { return cartas()->is_visible(); }
    engine::Button* boton(engine::Node* panel, const char* nombre) {
        // Gives null when no child has the name or when it is not a button.
        return dynamic_cast<engine::Button*>(panel->find_child(nombre));
    }
    // Scene paths the run state switches to, so a switch can be seen.
    void registrar_destinos() {
        // Empty nodes stand behind the real paths, so a scene switch can complete without loading
        // the menu or the game.
        for (const char* ruta : {EstadoPartida::RUTA_MENU, EstadoPartida::RUTA_PREPARACION, EstadoPartida::RUTA_JUEGO})
            engine::SceneRegistry::register_scene(ruta, [] { return std::make_unique<engine::Node>("Destino"); });
    }

    engine::Node3D* partida = nullptr;
    apuntar_objetivo* jugador = nullptr;
    BonosPartida* bonos = nullptr;
    // Null until montar() runs; one test relies on this to build the layer just once.
    controlador_partida* capa = nullptr;
    OpcionesPrueba* opciones = nullptr;
};

TEST_F(ControladorPartidaTest, EnteringSetsTheLayerUp) {
    // A layer that enters over a paused tree clears the pause.
    arbol->set_paused(true);
    // Set before the layer enters, so the debug panel must follow the stored state on entry and
    // not only on a later key press.
    EstadoPartida::panel_depuracion = true;
    montar();
    EXPECT_FALSE(pausado());
    // The layer has to keep running while the tree is paused, or nothing could close the panels
    // that hold the pause.
    EXPECT_EQ(capa->get_process_mode(), engine::ProcessMode::Always);
    // Being the first child, the enemy indicators are drawn before the other panels and so lie
    // beneath them.
    EXPECT_EQ(capa->get_child(0)->get_name(), "IndicadoresEnemigos");
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(capa->resultado()->is_visible());
    EXPECT_FALSE(cartas_visibles());
    EXPECT_TRUE(capa->get_node<engine::CanvasItem>("Ayuda")->is_visible());
    // The default paths resolve from the layer inside the game scene.
    EXPECT_EQ(capa->get_node_or_null(capa->ruta_personaje), jugador);
    EXPECT_NE(capa->get_node_or_null(capa->ruta_depuracion), nullptr);
}

TEST_F(ControladorPartidaTest, LevelWatchAnnouncesRisesOnly) {
    montar();
    hud_partida* hud = capa->hud();
    struct Paso {
        std::optional<int64_t> nivel;
        bool aviso;
        const char* texto;
    };
    // The first level after a reset is not announced; a jump gives one notice
    // with the final level.
    const Paso pasos[] = {{std::nullopt, false, ""}, {3, false, ""}, {3, false, ""}, {5, true, "NIVEL 5"},
                          {4, false, ""},            {std::nullopt, false, ""},       {2, false, ""},
                          {3, true, "NIVEL 3"}};
    // Trace of the steps: 3 is the silent start, 3 to 5 gives one notice, 5 to 4 none; the empty
    // level forgets the past, so 2 is silent again and 3 is announced.
    for (const Paso& p : pasos) {
        EstadoPartida::nivel = p.nivel;
        const double antes = hud->tiempo_aviso();
        frames(1);
        // The notice time runs down between frames, so a larger value than before can only come
        // from a new notice.
        const bool aviso = hud->tiempo_aviso() > antes;
        EXPECT_EQ(aviso, p.aviso) << (p.nivel ? *p.nivel : -1);
        if (p.aviso) {
            EXPECT_EQ(hud->aviso_nivel()->get_text(), p.texto);
        }
        // The remembered level follows every step, falls and the empty level included; otherwise a
        // rise from 4 to 5 after a fall would be missed.
        EXPECT_EQ(capa->ultimo_nivel(), p.nivel);
    }
}

TEST_F(ControladorPartidaTest, ResultWatchShowsTheEndOfTheRun) {
    montar();
    // The pause panel is opened first to show that the result takes its place and keeps the tree
    // paused.
    capa->abrir_pausa();
    EstadoPartida::estado_partida = "completada";
    EstadoPartida::mensaje_resultado = "Fase completada · Puedes gastar tus monedas y cristales antes de avanzar.";
    frames(1);
    menu_resultado* r = capa->resultado();
    EXPECT_TRUE(r->is_visible());
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_TRUE(pausado());
    EXPECT_EQ(dynamic_cast<engine::Label*>(r->find_child("TituloResultado"))->get_text(), "PRUEBA DE FASE COMPLETADA");
    EXPECT_EQ(dynamic_cast<engine::Label*>(r->find_child("MensajeResultado"))->get_text(),
              EstadoPartida::mensaje_resultado);
    EXPECT_EQ(boton(r, "BotonNuevaPartida")->get_text(), "TIENDAS Y SIGUIENTE FASE");

    // A death after the completion shows the panel again for the new state.
    EstadoPartida::estado_partida = "muerta";
    EstadoPartida::mensaje_resultado = "Has caído · la fase queda sin completar";
    frames(1);
    EXPECT_EQ(dynamic_cast<engine::Label*>(r->find_child("TituloResultado"))->get_text(), "PARTIDA TERMINADA");
    EXPECT_EQ(boton(r, "BotonNuevaPartida")->get_text(), "EMPEZAR DE NUEVO");

    // Shown once per state: the player may resume nothing behind it.
    arbol->set_paused(false);
    frames(1);
    // The state has not changed since the panel was shown, so the layer does not pause again; it
    // acts on the change and not in every frame.
    EXPECT_FALSE(pausado());
    EstadoPartida::estado_partida = "en_curso";
    frames(1);
    EXPECT_FALSE(r->is_visible());
    // Going back to a running match clears the mark, so the next end of a run shows the panel
    // again.
    EXPECT_FALSE(capa->resultado_mostrado());
}

TEST_F(ControladorPartidaTest, WithoutResultPanelTheRunEndLeavesTheGameRunning) {
    auto capa_nueva = escenas::construir_interfaz_partida();
    // Removed before the layer enters the tree, so it never has a result panel. Pausing here would
    // leave the player in front of a frozen game with no button to go on.
    capa_nueva->get_node_or_null("Resultado")->free_now();
    capa = static_cast<controlador_partida*>(partida->add_child(std::move(capa_nueva)));
    EstadoPartida::estado_partida = "muerta";
    frames(3);
    EXPECT_FALSE(pausado());
    EXPECT_FALSE(capa->resultado_mostrado());
}

TEST_F(ControladorPartidaTest, PendingChoicesOpenOneSelectionAfterAnother) {
    montar();
    bonos->pendientes = 2;
    frames(1);
    ASSERT_TRUE(cartas_visibles());
    EXPECT_TRUE(pausado());
    // Three cards make up a full offer with the default catalogue, so valid positions run from 0
    // to 2.
    EXPECT_EQ(cartas()->tarjetas().size(), 3u);
    auto* subtitulo = cartas()->get_node<engine::Label>("Centro/Panel/Columna/Subtitulo");
    EXPECT_NE(subtitulo->get_text().find("Elecciones pendientes: 2"), std::string::npos);

    // The player's click on the first card takes it; the next choice opens in the same frame.
    frames(1);
    clic(cartas()->tarjetas()[0]);
    // No frame is stepped after the click: the count drops from 2 to 1 and the next offer opens
    // while the click is handled, with no running frame between the two selections.
    EXPECT_EQ(bonos->pendientes, 1);
    EXPECT_TRUE(cartas_visibles());
    EXPECT_TRUE(pausado());
    EXPECT_NE(subtitulo->get_text().find("Elecciones pendientes: 1"), std::string::npos);

    // New cards were just built; a frame lets them take their places before the next click.
    frames(1);
    clic(cartas()->tarjetas()[0]);
    EXPECT_EQ(bonos->pendientes, 0);
    EXPECT_FALSE(cartas_visibles());
    EXPECT_FALSE(pausado());
    // Further frames must not open the cards again once nothing is pending.
    frames(2);
    EXPECT_FALSE(pausado());
}

TEST_F(ControladorPartidaTest, TimeOnTheCardsCountsAsChoiceTime) {
    montar();
    // Frames of normal play come first, to show that they add nothing to the choice time.
    frames(3);
    EXPECT_EQ(EstadoPartida::datos_balance_fase(1).get_real("elecciones_segundos"), 0.0);
    bonos->pendientes = 1;
    frames(1);  // opens the cards
    frames(30);
    // Only the 30 frames after the opening one count. If the frame that opens the cards were
    // counted as well, the sum would be 31 steps.
    EXPECT_NEAR(EstadoPartida::datos_balance_fase(1).get_real("elecciones_segundos"), 30 * kPaso, 1e-9);
}

TEST_F(ControladorPartidaTest, RefusedCardChangesNothing) {
    montar();
    bonos->pendientes = 1;
    frames(1);
    // Position 7 lies outside the three cards. A refused pick must use up no choice and leave the
    // pause alone.
    capa->elegir_tarjeta(7);
    EXPECT_TRUE(cartas_visibles());
    EXPECT_TRUE(pausado());
    EXPECT_EQ(bonos->pendientes, 1);
    // No free redraw left: the request is refused and the cards stay.
    ASSERT_EQ(bonos->refrescos_gratis_xp, 0);
    // The button's address is kept to compare after the request; the same object in first place
    // means the cards were not rebuilt.
    const engine::Button* primera = cartas()->tarjetas()[0];
    capa->refrescar_tarjetas();
    EXPECT_EQ(cartas()->tarjetas()[0], primera);
}

TEST_F(ControladorPartidaTest, FreeRedrawsStartFullAtEverySelection) {
    // The purchase is stored before the first selection opens, since the opening fills the free
    // redraws from it.
    EstadoPartida::compras_juego.set("refresco_gratis", int64_t{2});
    montar();
    bonos->pendientes = 2;
    frames(1);
    auto* refrescar = boton(cartas(), "Refrescar");
    ASSERT_EQ(bonos->refrescos_gratis_xp, 2);
    EXPECT_EQ(refrescar->get_text(), "REFRESCAR · 2 USOS GRATIS");
    frames(1);
    clic(refrescar);
    EXPECT_EQ(bonos->refrescos_gratis_xp, 1);
    EXPECT_EQ(refrescar->get_text(), "REFRESCAR · 1 USOS GRATIS");
    EXPECT_EQ(cartas()->tarjetas().size(), 3u);
    EXPECT_TRUE(pausado());

    frames(1);
    clic(cartas()->tarjetas()[0]);
    EXPECT_EQ(bonos->pendientes, 1);
    ASSERT_TRUE(cartas_visibles());
    // Back from 1 to 2: the allowance is filled for each selection, and an unused or used redraw
    // does not carry over.
    EXPECT_EQ(bonos->refrescos_gratis_xp, 2);
    EXPECT_EQ(refrescar->get_text(), "REFRESCAR · 2 USOS GRATIS");
}

TEST_F(ControladorPartidaTest, SkippingDropsOneChoice) {
    montar();
    bonos->pendientes = 2;
    frames(1);
    clic(boton(cartas(), "Omitir"));
    EXPECT_EQ(bonos->pendientes, 1);
    EXPECT_TRUE(cartas_visibles());
    // Does the same as the button but without a click. As this was the last choice, the offers are
    // emptied and the match resumes.
    capa->omitir_eleccion();
    EXPECT_EQ(bonos->pendientes, 0);
    EXPECT_TRUE(bonos->ofertas.empty());
    EXPECT_FALSE(cartas_visibles());
    EXPECT_FALSE(pausado());
}

TEST_F(ControladorPartidaTest, NoCardLeftDropsEveryPendingChoice) {
    auto vacio = std::make_shared<CatalogoBonos>();
    // An empty catalogue can offer no card, so all three choices go in one frame. Keeping them
    // would mean trying to open an empty selection over and over.
    vacio->bonos.clear();
    bonos->catalogo = vacio;
    montar();
    bonos->pendientes = 3;
    frames(1);
    EXPECT_EQ(bonos->pendientes, 0);
    EXPECT_FALSE(cartas_visibles());
    EXPECT_FALSE(pausado());
}

TEST_F(ControladorPartidaTest, SelectionWaitsWhilePaused) {
    montar();
    capa->abrir_pausa();
    bonos->pendientes = 1;
    // The tree is paused by the player, so the pending choice is held back; it opens in the first
    // frame after resuming and is not lost.
    frames(2);
    EXPECT_FALSE(cartas_visibles());
    capa->reanudar();
    frames(1);
    EXPECT_TRUE(cartas_visibles());
    // The pause panel never opens over the cards.
    capa->abrir_pausa();
    EXPECT_FALSE(capa->pausa()->is_visible());
}

// The card panel is taken away when the character dies; the game resumes in
// that frame only, so a pause the death replay or anything else sets later stands.
TEST_F(ControladorPartidaTest, DeathHidesTheCardsAndResumesOnce) {
    montar();
    bonos->pendientes = 1;
    frames(1);
    ASSERT_TRUE(cartas_visibles());
    // Only the health changes and the run state stays in progress, so no result panel comes in and
    // the cards' own handling of a death is what is seen.
    jugador->health = 0.0;
    frames(1);
    EXPECT_FALSE(cartas_visibles());
    EXPECT_FALSE(pausado());
    arbol->set_paused(true);  // the replay starts
    // A layer that resumed in every frame while the character is dead would clear this pause
    // within these five.
    frames(5);
    EXPECT_TRUE(pausado());
}

TEST_F(ControladorPartidaTest, DeathDuringTheReplayKeepsItsPause) {
    montar();
    bonos->pendientes = 1;
    frames(1);
    ASSERT_TRUE(cartas_visibles());
    jugador->health = 0.0;
    // The death and the replay mark arrive in the same frame. The cards must still go, but the
    // pause now belongs to the replay and is not released.
    arbol->set_meta("repeticion_muerte", true);
    frames(1);
    EXPECT_FALSE(cartas_visibles());
    EXPECT_TRUE(pausado());
}

TEST_F(ControladorPartidaTest, LeavingTheRunStateHidesTheCards) {
    montar();
    bonos->pendientes = 1;
    frames(1);
    // The health stays as it was; here the run state alone closes the cards. The pause passes to
    // the result panel, and the open choice is neither used nor dropped.
    EstadoPartida::estado_partida = "muerta";
    frames(1);
    EXPECT_FALSE(cartas_visibles());
    EXPECT_TRUE(capa->resultado()->is_visible());
    EXPECT_TRUE(pausado());
    EXPECT_EQ(bonos->pendientes, 1);
}

TEST_F(ControladorPartidaTest, CancelOpensAndClosesThePause) {
    montar();
    // tecla() tells whether the key was taken, so a test can tell a handled key from an ignored
    // one.
    EXPECT_TRUE(tecla(Key::Escape));
    EXPECT_TRUE(capa->pausa()->is_visible());
    EXPECT_TRUE(pausado());
    EXPECT_TRUE(tecla(Key::Escape));
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(pausado());
    // The HUD's pause button opens it too.
    capa->hud()->pausa_pedida.emit();
    // The signal alone opens the panel, so the button and the cancel key lead to the same place.
    EXPECT_TRUE(capa->pausa()->is_visible());
    clic(boton(capa->pausa(), "Reanudar"));
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(pausado());
}

TEST_F(ControladorPartidaTest, CancelAndF3AreIgnoredOverCardsAndResult) {
    montar();
    bonos->pendientes = 1;
    frames(1);
    // An ignored key must also be reported as not taken, besides changing nothing.
    EXPECT_FALSE(tecla(Key::Escape));
    EXPECT_FALSE(tecla(Key::F3));
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(EstadoPartida::panel_depuracion);
    EXPECT_TRUE(cartas_visibles());

    EstadoPartida::estado_partida = "muerta";
    frames(1);
    ASSERT_TRUE(capa->resultado()->is_visible());
    EXPECT_FALSE(tecla(Key::Escape));
    EXPECT_FALSE(tecla(Key::F3));
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(EstadoPartida::panel_depuracion);
}

TEST_F(ControladorPartidaTest, F3TogglesTheDebugPanelAtOnce) {
    montar();
    auto* ayuda = capa->get_node<engine::CanvasItem>("Ayuda");
    EXPECT_FALSE(ayuda->is_visible());
    EXPECT_TRUE(tecla(Key::F3));
    // Checked before a frame is stepped: the stored state and the panel change together, while the
    // key is handled.
    EXPECT_TRUE(EstadoPartida::panel_depuracion);
    EXPECT_TRUE(ayuda->is_visible());
    // The panel was hidden until now, so it needs a frame of layout before its rectangle means
    // anything; the checks below keep it inside 1280 by 720.
    frames(1);
    const engine::Rect2 r = static_cast<engine::Control*>(ayuda)->get_global_rect();
    EXPECT_GT(r.size.x, 100.0);
    EXPECT_GE(r.position.x, 0.0);
    EXPECT_LE(r.position.x + r.size.x, 1280.0);
    EXPECT_LE(r.position.y + r.size.y, 720.0);
    // A key repeat is no new press.
    EXPECT_FALSE(tecla(Key::F3, true));
    EXPECT_TRUE(EstadoPartida::panel_depuracion);
    EXPECT_TRUE(tecla(Key::F3));
    EXPECT_FALSE(ayuda->is_visible());
    // Also over the pause panel.
    capa->abrir_pausa();
    EXPECT_TRUE(tecla(Key::F3));
    EXPECT_TRUE(ayuda->is_visible());
}

TEST_F(ControladorPartidaTest, ReplayIgnoresCancelAndF3) {
    montar();
    // The replay is marked on the tree and not in the layer, so the layer has to read it at each
    // key press; clearing it below makes the cancel key work again.
    arbol->set_meta("repeticion_muerte", true);
    EXPECT_FALSE(tecla(Key::Escape));
    EXPECT_FALSE(tecla(Key::F3));
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(EstadoPartida::panel_depuracion);
    arbol->set_meta("repeticion_muerte", false);
    EXPECT_TRUE(tecla(Key::Escape));
}

TEST_F(ControladorPartidaTest, OptionsScreenOpensFromThePause) {
    montar(true);
    capa->abrir_pausa();
    clic(boton(capa->pausa(), "OpcionesPausa"));
    EXPECT_EQ(opciones->mostrada, 1);
    EXPECT_TRUE(opciones->is_visible());
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_TRUE(pausado());
    // Cancel goes to the screen, which decides; F3 and the pause wait.
    EXPECT_TRUE(tecla(Key::Escape));
    // The screen is still open although it was asked to leave, since only its signal cerrar makes
    // the host hide it.
    EXPECT_EQ(opciones->peticiones_volver, 1);
    EXPECT_TRUE(opciones->is_visible());
    EXPECT_FALSE(tecla(Key::F3));
    EXPECT_FALSE(EstadoPartida::panel_depuracion);
    // A choice that comes up while the options are open waits like it does behind the pause panel.
    bonos->pendientes = 1;
    frames(1);
    EXPECT_FALSE(cartas_visibles());

    opciones->cerrar.emit();
    EXPECT_FALSE(opciones->is_visible());
    EXPECT_TRUE(capa->pausa()->is_visible());
    // Closing the options leads back to the pause panel and not into the match, so the pause is
    // never released on the way.
    EXPECT_TRUE(pausado());
}

TEST_F(ControladorPartidaTest, TheOptionsScreenHidesWhatItWouldHalfCover) {
    montar(true);
    // The debug panel is switched on so that there is something to hide and to bring back.
    EstadoPartida::mostrar_depuracion(true);
    frames(1);
    auto* ayuda = capa->get_node<engine::CanvasItem>("Ayuda");
    auto* barras = capa->get_node<engine::CanvasItem>("IndicadoresEnemigos");
    ASSERT_TRUE(ayuda && barras);
    EXPECT_TRUE(capa->hud()->is_visible());
    EXPECT_TRUE(ayuda->is_visible());
    capa->abrir_pausa();
    // The pause panel's veil dims them where they are.
    EXPECT_TRUE(capa->hud()->is_visible());
    EXPECT_TRUE(ayuda->is_visible());
    clic(boton(capa->pausa(), "OpcionesPausa"));
    EXPECT_FALSE(capa->hud()->is_visible());
    EXPECT_FALSE(ayuda->is_visible());
    EXPECT_FALSE(barras->is_visible());
    // The layer sets visibility again as frames pass, so two more show that it does not bring the
    // hidden panels back under the options.
    frames(2);
    EXPECT_FALSE(capa->hud()->is_visible());
    EXPECT_FALSE(ayuda->is_visible());
    opciones->cerrar.emit();
    EXPECT_TRUE(capa->hud()->is_visible());
    EXPECT_TRUE(ayuda->is_visible());
    EXPECT_TRUE(barras->is_visible());

    // The cards cover as much: the HUD's panels make way for them too.
    capa->reanudar();
    bonos->pendientes = 1;
    frames(1);
    ASSERT_TRUE(cartas_visibles());
    // The HUD's inner container is checked and not the HUD itself, because the HUD also holds the
    // level notice, which stays in sight over the cards.
    EXPECT_FALSE(capa->hud()->get_node<engine::CanvasItem>("Margen")->is_visible_in_tree());
    EXPECT_FALSE(barras->is_visible());
    capa->omitir_eleccion();
    frames(1);
    EXPECT_TRUE(capa->hud()->is_visible());
    EXPECT_TRUE(capa->hud()->get_node<engine::CanvasItem>("Margen")->is_visible_in_tree());
}

// The level rise that opens the cards is announced over them: the notice stays
// in sight (drawn after the card panel) while the HUD's panels make way, and
// everything goes back to its place once the cards close.
TEST_F(ControladorPartidaTest, TheLevelNoticeShowsOverTheCards) {
    montar();
    // The first level seen is silent, so a starting level is needed before the rise to 2 can be
    // announced.
    EstadoPartida::nivel = 1;
    frames(1);
    hud_partida* hud = capa->hud();
    // Remembers the HUD's place among its siblings; it is moved to draw later than the cards and
    // must return to exactly this place.
    const int sitio = hud->get_index();
    EstadoPartida::nivel = 2;
    // The level and the choice arrive in the same frame, as in a real level rise, so the notice
    // and the cards start together.
    bonos->pendientes = 1;
    frames(1);
    ASSERT_TRUE(cartas_visibles());
    EXPECT_TRUE(hud->aviso_nivel()->is_visible_in_tree());
    EXPECT_EQ(hud->aviso_nivel()->get_text(), "NIVEL 2");
    EXPECT_DOUBLE_EQ(hud->aviso_nivel()->modulate.a, 1.0);
    // Siblings are drawn in the order of their index, so the larger one ends up on top.
    EXPECT_GT(hud->get_index(), cartas()->get_index());
    EXPECT_FALSE(hud->get_node<engine::CanvasItem>("Margen")->is_visible_in_tree());
    frames(30);  // paused on the cards, the notice still runs its time
    EXPECT_TRUE(hud->aviso_nivel()->is_visible_in_tree());
    capa->omitir_eleccion();
    frames(1);
    EXPECT_EQ(hud->get_index(), sitio);
    EXPECT_TRUE(hud->get_node<engine::CanvasItem>("Margen")->is_visible_in_tree());
}

TEST_F(ControladorPartidaTest, PauseAndResultSayWhenTheSaveFailed) {
    montar();
    auto nota = [](engine::Node* panel) { return dynamic_cast<engine::Label*>(panel->find_child("NotaGuardado")); };
    ASSERT_NE(nota(capa->pausa()), nullptr);
    ASSERT_NE(nota(capa->resultado()), nullptr);
    capa->abrir_pausa();
    EXPECT_FALSE(nota(capa->pausa())->is_visible());
    // The note is set when the panel opens, so the panel is closed and opened again to pick up the
    // error stored below.
    capa->reanudar();

    EstadoPartida::error_guardado = "No se pudo guardar la continuación";
    capa->abrir_pausa();
    EXPECT_TRUE(nota(capa->pausa())->is_visible());
    // Only looks for the error inside the text, so the wording around it may change freely.
    EXPECT_NE(nota(capa->pausa())->get_text().find(EstadoPartida::error_guardado), std::string::npos);
    capa->reanudar();

    EstadoPartida::estado_partida = "muerta";
    frames(1);
    ASSERT_TRUE(capa->resultado()->is_visible());
    EXPECT_TRUE(nota(capa->resultado())->is_visible());
    EXPECT_NE(nota(capa->resultado())->get_text().find(EstadoPartida::error_guardado), std::string::npos);
}

TEST_F(ControladorPartidaTest, WithoutOptionsScreenThePauseStays) {
    montar();
    capa->abrir_pausa();
    // montar() left the layer without an options screen, so the button has nowhere to go; hiding
    // the pause panel anyway would leave a paused game with nothing on screen.
    clic(boton(capa->pausa(), "OpcionesPausa"));
    EXPECT_TRUE(capa->pausa()->is_visible());
    EXPECT_TRUE(pausado());
}

TEST_F(ControladorPartidaTest, LeavingGoesThroughTheRunState) {
    registrar_destinos();
    montar();
    capa->abrir_pausa();
    clic(boton(capa->pausa(), "VolverMenu"));
    EXPECT_FALSE(capa->pausa()->is_visible());
    EXPECT_FALSE(pausado());
    // The click closes the panel and releases the pause at once, while the scene switch needs a
    // frame to take place.
    frames(1);
    EXPECT_EQ(arbol->get_current_scene_path(), EstadoPartida::RUTA_MENU);
}

TEST_F(ControladorPartidaTest, QuitEndsTheGame) {
    montar();
    capa->abrir_pausa();
    clic(boton(capa->pausa(), "SalirPausa"));
    // Quitting only leaves a request on the tree, so the test can go on and read it.
    EXPECT_TRUE(arbol->is_quit_requested());
}

TEST_F(ControladorPartidaTest, ResultMainButtonTakesTheNextStep) {
    registrar_destinos();
    struct Caso {
        const char* estado;
        const char* destino;
    };
    for (const Caso& c : {Caso{"muerta", EstadoPartida::RUTA_PREPARACION},
                          Caso{"completada", EstadoPartida::RUTA_PREPARACION}}) {
        SCOPED_TRACE(c.estado);
        // Each round starts from a saved run at wave 3 of phase 2, so a wave of 1 below can only
        // come from the button.
        EstadoPartida::continuacion.clear();
        ASSERT_TRUE(EstadoPartida::guardar_continuacion(3, 2));
        // The layer is built in the first round and used again in the second, so it also has to
        // cope with a second end of a run.
        if (!capa) montar();
        EstadoPartida::estado_partida = c.estado;
        frames(1);
        ASSERT_TRUE(capa->resultado()->is_visible());
        clic(boton(capa->resultado(), "BotonNuevaPartida"));
        EXPECT_FALSE(pausado());
        // The save was reloaded and rewritten at wave 1 of the same phase.
        EXPECT_EQ(EstadoPartida::continuacion.get_int("oleada"), 1);
        EXPECT_EQ(EstadoPartida::continuacion.get_int("fase"), 2);
        EXPECT_TRUE(EstadoPartida::solicitud_continuar);
        arbol->change_scene_to_file(EstadoPartida::RUTA_JUEGO);  // forget the request below
        // Back to a running match for one frame, so the panel hides and the next round's state
        // counts as a new end.
        EstadoPartida::estado_partida = "en_curso";
        frames(1);
    }
    // In any other state the button starts a new run.
    capa->siguiente_paso();
    EXPECT_FALSE(EstadoPartida::solicitud_continuar);
    EXPECT_TRUE(EstadoPartida::continuacion.empty());
}

}  // namespace

// Under a match manager, leaving or quitting saves the run before the switch.
TEST_F(ControladorPartidaTest, LeavingSavesTheRunFirst) {
    registrar_destinos();
    for (const char* boton_salida : {"VolverMenu", "SalirPausa"}) {
        SCOPED_TRACE(boton_salida);
        // Passes when the file was removed or was not there to begin with, so both rounds start
        // without a save.
        ASSERT_TRUE(engine::UserData::remove(EstadoPartida::ruta_continuacion) ||
                    !engine::UserData::exists(EstadoPartida::ruta_continuacion));
        // montar() is not used, because the layer must hang under a match manager, which the plain
        // node of the fixture is not.
        auto gestor = std::make_unique<gestor_partida>();
        gestor->add_child<apuntar_objetivo>()->set_name("Vaquero");
        gestor->add_child<BonosPartida>();
        gestor->add_child(escenas::construir_interfaz_partida());
        auto* raiz_partida = static_cast<gestor_partida*>(raiz()->add_child(std::move(gestor)));
        auto* interfaz = raiz_partida->get_node<controlador_partida>("Interfaz");
        frames(1);
        interfaz->abrir_pausa();
        // Still no file after a frame and the pause, so the one found below was written by the
        // click.
        ASSERT_FALSE(engine::UserData::exists(EstadoPartida::ruta_continuacion));
        clic(boton(interfaz->pausa(), boton_salida));
        EXPECT_TRUE(engine::UserData::exists(EstadoPartida::ruta_continuacion));
        // The whole match is freed at once, so the second round does not run beside the first
        // one's manager and layer.
        raiz_partida->free_now();
    }
    EXPECT_TRUE(arbol->is_quit_requested());
}
