// The options screen drawn over the paused match through a real window, kept
// under $JUEGO_TEST_TMP/capturas. Without a display the test starts its own
// Xvfb (or falls back to SDL's offscreen driver); skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/resources/resource_loader.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/slider.h"
#include "engine/ui/tab_container.h"
#include "scenes/registro_escenas.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/opciones.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int kAncho = 1280, kAlto = 720;

// Pixels brighter than text-white (or than `umbral`) inside a rectangle of the capture.
int claros(const engine::Image& img, const engine::Rect2& r, double umbral = 0.7) {
    return juego_test::claros(img, r, umbral);
}

TEST(CapturaOpciones, OptionsOverThePausedMatch) {
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();
    auto* ventana = juego.ventana();

    juego.nueva_partida("vaquero");
    juego.avanzar(30);
    engine::Node* escena = arbol.get_current_scene();
    ASSERT_NE(escena, nullptr);
    auto* capa = escena->get_node<controlador_partida>("Interfaz");
    ASSERT_NE(capa, nullptr);
    capa->abrir_pausa();
    juego.avanzar(2);
    auto* boton = dynamic_cast<engine::BaseButton*>(capa->pausa()->find_child("OpcionesPausa"));
    ASSERT_NE(boton, nullptr);
    boton->pressed.emit();
    juego.avanzar(4);
    auto* pantalla = dynamic_cast<opciones*>(capa->opciones());
    ASSERT_TRUE(pantalla && pantalla->is_visible());
    ASSERT_TRUE(arbol.is_paused());

    engine::Image img;
    ASSERT_TRUE(ventana->capture(img));
    ASSERT_EQ(img.get_width(), kAncho);
    ASSERT_TRUE(img.save_png(test::capture_dir() + "/opciones_pausa.png"));
    for (const char* nombre : {"PantallaCompleta", "CerrarOpciones", "Compilacion"}) {
        auto* c = dynamic_cast<engine::Control*>(pantalla->find_child(nombre));
        ASSERT_NE(c, nullptr);
        EXPECT_GT(claros(img, c->get_global_rect()), 20) << nombre << " shows no text";
    }

    // The sound tab, with the effects muted by their slider.
    auto* pestanas = dynamic_cast<engine::TabContainer*>(pantalla->find_child("Pestanas"));
    auto* fx = dynamic_cast<engine::HSlider*>(pantalla->find_child("VolumenFX"));
    ASSERT_TRUE(pestanas && fx);
    pestanas->set_current_tab(1);
    fx->set_value(0);
    juego.avanzar(3);
    ASSERT_TRUE(juego.capturar(img, "opciones_sonido.png"));
    auto* activar = dynamic_cast<engine::Control*>(pantalla->find_child("ActivarGeneral"));
    ASSERT_NE(activar, nullptr);
    EXPECT_GT(claros(img, activar->get_global_rect()), 20) << "the speaker icon is not drawn";

    // The clock, sky and weather tabs, with the location area and a random
    // rain shown; every row lies inside the screen and none overlaps the next.
    AmbienteJuego::hora_real = true;
    AmbienteJuego::usar_ubicacion = true;
    // The longest texts: every kind random (rain left off), random wind.
    for (bool* b : {&AmbienteJuego::calor_aleatorio, &AmbienteJuego::niebla_aleatoria, &AmbienteJuego::arena_aleatoria,
                    &AmbienteJuego::tormenta_aleatoria, &AmbienteJuego::lluvia_aleatoria, &AmbienteJuego::viento_activo,
                    &AmbienteJuego::viento_aleatorio, &AmbienteJuego::direccion_viento_aleatoria})
        *b = true;
    AmbienteJuego::calor_activo = true;
    AmbienteJuego::meteorologia = AmbienteJuego::NUBLADO;
    pantalla->cambiar_ambiente();
    const struct {
        int pestana;
        const char* archivo;
        std::vector<const char*> filas;
    } pestanas_ambiente[] = {
        {2, "opciones_reloj.png", {"HoraReal", "HoraAleatoria", "FilaHora", "NotaHora", "HoraUbicacion",
                                   "FilaCoordenadas", "NotaUbicacion"}},
        {3, "opciones_cielo.png", {"FilaCielo", "FilaNubosidad", "NotaMeteorologia", "FilaInterruptoresViento",
                                   "FilaViento", "FilaDireccionViento", "NotaViento"}},
        {4, "opciones_fenomenos.png", {"ControlesCalor", "ControlesNiebla", "ControlesArena", "ControlesTormenta",
                                       "ControlesLluvia", "NotasFenomenos"}},
    };
    auto* botones = dynamic_cast<engine::Control*>(pantalla->find_child("BotonesOpciones"));
    ASSERT_NE(botones, nullptr);
    for (const auto& p : pestanas_ambiente) {
        SCOPED_TRACE(p.archivo);
        pestanas->set_current_tab(p.pestana);
        if (p.pestana == 4) pantalla->mostrar_nota_fenomeno(4);  // as with the pointer on the rain row
        juego.avanzar(3);
        ASSERT_TRUE(ventana->capture(img));
        ASSERT_TRUE(img.save_png(test::capture_dir() + "/" + p.archivo));
        double abajo = 0;
        for (const char* nombre : p.filas) {
            auto* c = dynamic_cast<engine::Control*>(pantalla->find_child(nombre));
            ASSERT_NE(c, nullptr) << nombre;
            const engine::Rect2 r = c->get_global_rect();
            EXPECT_GE(r.position.y, abajo - 0.5) << nombre << " overlaps the row above";
            EXPECT_LE(r.position.y + r.size.y, botones->get_global_rect().position.y) << nombre << " runs under the buttons";
            EXPECT_GE(r.position.x, 0);
            EXPECT_LE(r.position.x + r.size.x, kAncho);
            // Notes are drawn in the dim text colour, locked rows dimmed.
            const bool es_nota = std::string(nombre).rfind("Nota", 0) == 0;
            const bool tenue = es_nota || c->modulate.a < 1.0;
            EXPECT_GT(claros(img, r, tenue ? 0.3 : 0.7), 20) << nombre << " shows no text";
            if (es_nota) {
                EXPECT_GE(r.size.y + 0.5, c->get_combined_minimum_size().y) << nombre << " is cut";
            }
            abajo = r.position.y + r.size.y;
        }
    }

    // The consent dialog over the clock tab: its three paragraphs and both
    // buttons inside its body.
    pestanas->set_current_tab(2);
    juego.avanzar(2);
    pantalla->mostrar_permiso_ubicacion();
    juego.avanzar(3);
    engine::ConfirmationDialog* aviso = pantalla->aviso_ubicacion();
    ASSERT_TRUE(aviso && aviso->is_visible());
    ASSERT_TRUE(juego.capturar(img, "opciones_aviso_ubicacion.png"));
    const engine::Rect2 cuerpo = aviso->get_panel()->get_global_rect();
    for (engine::Control* c : {static_cast<engine::Control*>(aviso->get_label()),
                               static_cast<engine::Control*>(aviso->get_ok_button()),
                               static_cast<engine::Control*>(aviso->get_cancel_button())}) {
        const engine::Rect2 r = c->get_global_rect();
        EXPECT_TRUE(cuerpo.has_point(r.position) && cuerpo.has_point(r.position + r.size - engine::Vector2(1, 1)))
            << c->get_name();
        EXPECT_GT(claros(img, r, 0.5), 20) << c->get_name();
    }
    EXPECT_GE(aviso->get_label()->get_size().y + 0.5, aviso->get_label()->get_combined_minimum_size().y);
    aviso->cancel();
}

}  // namespace
