// What a player sees of the match's panels and the first-person view,
// drawn through a real 1280 × 720 window and kept under
// $JUEGO_TEST_TMP/capturas: a level-up card with the catalogue's longest
// name, the unsaved-changes dialog over the options, the options over the
// match, the first-person start, damage numbers in front of and behind the
// eye, and the hub's tooltip on a disabled button. Without a display the
// test starts its own Xvfb (or falls back to SDL's offscreen driver); skips
// when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/unicode.h"
#include "engine/math/basis.h"
#include "engine/math/transform3d.h"
#include "engine/os/application.h"
#include "engine/render/image.h"
#include "engine/render/light_3d.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/button.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scenes/registro_escenas.h"
#include "scenes/ui/pantallas_entre_fases.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/effects/numero_dano.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/catalogo_bonos.h"
#include "scripts/ui/controlador_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/opciones.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/preparacion_partida.h"
#include "scripts/ui/preferencias_juego.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/juego/opciones/canales_sonido.h"
#include "tests/juego/estado_juego_limpio.h"
#include "tests/support/gl_window.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using engine::Vector3;

// The pixel areas written as plain numbers in the tests below count on this window size.
constexpr int kAncho = 1280, kAlto = 720;
// A fixed step, so a count of frames is also a time: 90 frames are 1.5 s.
constexpr double kPaso = 1.0 / 60.0;

// The Rec. 709 weights, applied to the stored pixel values. They add up to 1, so white gives 1 and
// the thresholds below lie between 0 and 1.
double luminancia(const Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Calls f(x, y, colour) for every pixel of the capture inside r.
template <class F>
void recorrer(const engine::Image& img, const Rect2& r, F&& f) {
    // The low edges are rounded up and the high edges down, so only pixels wholly inside r are
    // visited: from 10.4 to 20.6 gives 11 to 19. All four are also held to the image, so an area
    // partly or fully off the screen is cut or skipped instead of read out of bounds.
    const int x0 = std::max(0, static_cast<int>(std::ceil(r.position.x)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(r.position.y)));
    const int x1 = std::min(img.get_width(), static_cast<int>(std::floor(r.position.x + r.size.x)));
    const int y1 = std::min(img.get_height(), static_cast<int>(std::floor(r.position.y + r.size.y)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) f(x, y, img.get_pixel(x, y));
}

// The number of pixels brighter than the threshold, used as a sign that text is drawn there. It is
// a count and not a share, so a larger area can give more.
int claros(const engine::Image& img, const Rect2& r, double umbral = 0.6) {
    int n = 0;
    recorrer(img, r, [&](int, int, const Color& c) { n += luminancia(c) > umbral; });
    return n;
}

// The mean colour of an area. With no pixel inside the image it gives transparent black and avoids
// dividing by zero.
Color media(const engine::Image& img, const Rect2& r) {
    double s[3] = {0, 0, 0};
    int n = 0;
    recorrer(img, r, [&](int, int, const Color& c) {
        s[0] += c.r;
        s[1] += c.g;
        s[2] += c.b;
        ++n;
    });
    return n ? Color(s[0] / n, s[1] / n, s[2] / n, 1) : Color(0, 0, 0, 0);
}

// Rectangles that do not meet give a size of zero and not a negative one, so callers can test the
// area and recorrer visits nothing.
Rect2 interseccion(const Rect2& a, const Rect2& b) {
    const double x0 = std::max(a.position.x, b.position.x), y0 = std::max(a.position.y, b.position.y);
    const double x1 = std::min(a.position.x + a.size.x, b.position.x + b.size.x);
    const double y1 = std::min(a.position.y + a.size.y, b.position.y + b.size.y);
    return Rect2(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

// Runs the real game in a real window: a test changes the state, calls avanzar so that it is laid
// out and drawn, and then reads the pixels of capturar. Scenes and screens belong to the tree, so
// the raw pointers handed out by the helpers are good only while their nodes live there.
class CapturaInterfaz : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the tree, so that nothing built below starts from state left by another
        // test.
        estado_limpio.emplace();
        arbol = std::make_unique<engine::SceneTree>(std::make_unique<engine::Window>());
        en_marcha = std::make_unique<juego_test::RunningTree>(*arbol);
        ventana = static_cast<engine::Window*>(arbol->get_root());
        auto plataforma = gl.open(*arbol, kAncho, kAlto);
        // A skip here leaves app empty. The test body does not run, but TearDown still does, and
        // resetting an empty pointer does nothing.
        if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();
        // Must come before a scene is opened by its path.
        registrar_escenas();
        app = std::make_unique<engine::Application>(*arbol, std::move(plataforma));
    }
    // Undoes SetUp backwards: the application and the running guard were both given a reference to
    // the tree, so they go before it. The state is restored last, once no node is left to change
    // it.
    void TearDown() override {
        app.reset();
        en_marcha.reset();
        arbol.reset();
        estado_limpio.reset();
    }

    // Each pass gets the same 1/60 s whatever the real time spent, so animations are at the same
    // point in every run.
    void avanzar(int cuadros) {
        for (int i = 0; i < cuadros; ++i) app->iterate(kPaso);
    }
    // Writes the picture before the caller checks any pixel, so it is there to look at when a
    // check fails. The failures are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    engine::Image capturar(const char* nombre) {
        engine::Image img;
        EXPECT_TRUE(ventana->capture(img));
        EXPECT_EQ(img.get_width(), kAncho);
        EXPECT_TRUE(img.save_png(test::capture_dir() + "/" + nombre));
        return img;
    }
    // The cowboy's match, running.
    controlador_partida* abrir_partida(bool primera_persona = false) {
        // The character and the camera are chosen before nueva_partida, so the scene it opens
        // starts with them.
        EstadoPartida::configurar_personaje("vaquero");
        EstadoPartida::repeticion_muerte = false;
        EstadoPartida::camara_primera_persona = primera_persona;
        EstadoPartida::nueva_partida();
        // A few frames for the scene change to take effect; right after the call the current scene
        // may not be the match yet.
        avanzar(3);
        engine::Node* escena = arbol->get_current_scene();
        // Null without a scene, so each test asserts the result before going on.
        return escena ? escena->get_node<controlador_partida>("Interfaz") : nullptr;
    }
    // Takes the player's way, through the button of the pause menu, so the options open with the
    // match and the menu under them. It gives null if no options screen came up.
    opciones* abrir_opciones(controlador_partida* capa) {
        capa->abrir_pausa();
        avanzar(2);
        if (auto* b = dynamic_cast<engine::BaseButton*>(capa->pausa()->find_child("OpcionesPausa"))) b->pressed.emit();
        avanzar(4);
        return dynamic_cast<opciones*>(capa->opciones());
    }

    // Declared first and so destroyed last, after everything that draws through it.
    test::CaptureDisplay gl;
    // Optional so that SetUp and TearDown decide when the clean state begins and ends, and not the
    // lifetime of the fixture.
    std::optional<juego_test::EstadoJuegoLimpio> estado_limpio;
    juego_test::TempUserFolder carpeta;
    std::unique_ptr<engine::SceneTree> arbol;
    std::unique_ptr<juego_test::RunningTree> en_marcha;
    // Not owned: it is the root of arbol and dangles once the tree is reset.
    engine::Window* ventana = nullptr;
    std::unique_ptr<engine::Application> app;
};

// The longest bonus name of the level-up catalogue.
std::string nombre_mas_largo() {
    std::string mejor;
    // Compares characters and not bytes, because accented letters take two bytes in UTF-8 and
    // would make a name seem longer than it looks. The first of equal names is kept, and a
    // catalogue that fails to load leaves the string empty.
    if (auto catalogo = CatalogoBonos::cargar(CatalogoBonos::RUTA))
        for (const BonoCatalogo& b : catalogo->bonos)
            if (engine::utf8_length(b.nombre) > engine::utf8_length(mejor)) mejor = b.nombre;
    return mejor;
}

TEST_F(CapturaInterfaz, ACardWithTheLongestNameKeepsItsTextInside) {
    controlador_partida* capa = abrir_partida();
    ASSERT_NE(capa, nullptr);
    const std::string nombre = nombre_mas_largo();
    // Without this an unread catalogue would give an empty name, and the card would pass with
    // nothing to fit.
    ASSERT_GE(nombre.size(), 30u) << "the catalogue could not be read";
    std::vector<engine::Dictionary> ofertas;
    // The same offer three times, so all the cards are under the same strain.
    for (int i = 0; i < 3; ++i)
        ofertas.push_back(engine::Dictionary{{"id", "frecuencia_cristal_personaje"},
                                             {"nombre", nombre},
                                             {"unidad", "factor"},
                                             {"rareza", "Legendario"},
                                             {"color", Color(0.96, 0.71, 0.31, 1)},
                                             {"categoria", "Botín"},
                                             {"antes", 0.0},
                                             {"despues", 0.01},
                                             {"nivel_antes", int64_t{0}}});
    seleccion_bonos* cartas = capa->seleccion();
    cartas->mostrar(ofertas, 2, 1, EstadoPartida::personaje_ui(), 3);
    // The cards need frames to be laid out; before that their rectangles and the picture would be
    // of no use.
    avanzar(4);
    const engine::Image img = capturar("interfaz_tarjeta_larga.png");
    ASSERT_EQ(cartas->tarjetas().size(), 3u);
    for (engine::Button* tarjeta : cartas->tarjetas()) {
        const Rect2 caja = tarjeta->get_global_rect();
        int lineas = 0;
        for (engine::Label* l : tarjeta->find_children_of_type<engine::Label>()) {
            // The text's rectangle is relative to its label, so the label's place on the screen is
            // added. The text is measured and not the label's box, because text can run out of a
            // box that itself fits.
            const Rect2 local = l->get_text_rect();
            const Rect2 texto(l->get_global_rect().position + local.position, local.size);
            // Half a pixel of slack for rounding in the layout.
            EXPECT_TRUE(caja.grow(0.5).encloses(texto)) << l->get_text() << " leaves its card";
            EXPECT_GT(texto.size.y, 0.0) << l->get_text() << " is not drawn";
            ++lineas;
        }
        // Keeps the loop from passing on a card with few labels or none.
        EXPECT_GE(lineas, 6);
        // The last line, "+1.00 · GRATIS", is drawn inside the card.
        engine::Label* ultima = tarjeta->find_children_of_type<engine::Label>().back();
        ASSERT_NE(ultima->get_text().find("GRATIS"), std::string::npos);
        const Rect2 r = ultima->get_global_rect();
        EXPECT_LE(r.position.y + r.size.y, caja.position.y + caja.size.y);
        // Looks at the picture as well as at the layout, as text can have a place and still be
        // clipped. Cutting the area to the card keeps bright pixels outside it from counting.
        EXPECT_GT(claros(img, interseccion(r, caja), 0.35), 20) << "the last line shows no text";
    }
}

TEST_F(CapturaInterfaz, TheUnsavedChangesDialogHidesTheOptionsUnderIt) {
    controlador_partida* capa = abrir_partida();
    ASSERT_NE(capa, nullptr);
    opciones* pantalla = abrir_opciones(capa);
    ASSERT_TRUE(pantalla && pantalla->is_visible());
    auto* depuracion = dynamic_cast<engine::BaseButton*>(pantalla->find_child("PanelDepuracion"));
    ASSERT_NE(depuracion, nullptr);
    // Flips whatever value it has now, so there is an unsaved change in either case. Without one
    // there would be nothing for the dialog to ask about.
    depuracion->set_pressed(!depuracion->is_pressed());
    avanzar(2);
    // Asks to leave as the back action does; the pending change is what makes the dialog appear.
    pantalla->solicitar_volver();
    avanzar(4);
    auto* dialogo = dynamic_cast<engine::ConfirmationDialog*>(pantalla->find_child("Confirmacion"));
    ASSERT_TRUE(dialogo && dialogo->is_visible());
    const engine::Image img = capturar("interfaz_dialogo_opciones.png");

    const Rect2 cuerpo = dialogo->get_panel()->get_global_rect();
    // The body's own content (title, text, buttons) is left out of the check.
    std::vector<Rect2> contenido;
    for (engine::Control* c : dialogo->get_panel()->find_children_of_type<engine::Control>()) {
        // Hidden controls draw nothing, so leaving their areas out would hide real show-through.
        if (!c->is_visible_in_tree()) continue;
        // For a label just the text is left out, with 3 pixels for its soft edges; its box may be
        // far wider than the words.
        if (auto* l = dynamic_cast<engine::Label*>(c)) {
            const Rect2 t = l->get_text_rect();
            contenido.push_back(Rect2(l->get_global_rect().position + t.position, t.size).grow(3));
        } else if (dynamic_cast<engine::Button*>(c)) {
            contenido.push_back(c->get_global_rect().grow(12));  // with the focus glow
        }
    }
    // The reference for a bare dialog: a strip of 40 × 8 pixels near the lower left corner, 12 in
    // from the side and from 14 to 6 above the bottom.
    const Color fondo = media(img, Rect2(cuerpo.position + Vector2(12, cuerpo.size.y - 14), Vector2(40, 8)));
    int cubiertas = 0;
    for (engine::Button* fila : pantalla->find_children_of_type<engine::Button>()) {
        if (!fila->is_visible_in_tree() || fila->get_text().empty()) continue;
        // The dialog is shrunk by 6 on each side, so its border does not count as something
        // showing through.
        const Rect2 debajo = interseccion(fila->get_global_rect(), cuerpo.grow(-6));
        if (debajo.size.x * debajo.size.y <= 0.0) continue;
        ++cubiertas;
        int visibles = 0;
        recorrer(img, debajo, [&](int x, int y, const Color& c) {
            // This return leaves the lambda, so it skips one pixel and not the rest of the row.
            for (const Rect2& r : contenido)
                if (r.has_point(Vector2(x, y))) return;
            // Differences count both ways, as a row underneath could show lighter or darker than
            // the dialog.
            visibles += std::fabs(luminancia(c) - luminancia(fondo)) > 0.03;
        });
        EXPECT_LT(visibles, 15) << fila->get_text() << " shows through the dialog";
    }
    // If no row lay under the dialog the loop would have checked nothing and still passed.
    EXPECT_GE(cubiertas, 1) << "the dialog covers no option row";
    // What lies beside the dialog is dimmed.
    auto* titulo = dynamic_cast<engine::Control*>(pantalla->find_child("TituloOpciones"));
    ASSERT_NE(titulo, nullptr);
    // The title is bright when nothing lies over it, so not one pixel above 0.7 means the dimming
    // reaches it.
    EXPECT_EQ(claros(img, titulo->get_global_rect(), 0.7), 0) << "the options title is not dimmed";
}

// Compares the same areas before and after: the HUD's texts are first shown to be visible, so
// finding none later means that they went away and not that they were missing from the start.
TEST_F(CapturaInterfaz, TheOptionsOverTheMatchLeaveNoHalfCoveredHud) {
    controlador_partida* capa = abrir_partida();
    ASSERT_NE(capa, nullptr);
    avanzar(20);
    const engine::Image antes = capturar("interfaz_partida_hud.png");
    hud_partida* hud = capa->hud();
    std::vector<Rect2> paneles;
    for (const char* n : {"Monedas", "Cristales", "Fase", "Nivel"}) {
        auto* l = dynamic_cast<engine::Control*>(hud->find_child(n));
        ASSERT_NE(l, nullptr) << n;
        // The areas are kept from before the options open, because they mark where a leftover
        // would be seen even if the HUD is hidden or moved afterwards.
        paneles.push_back(l->get_global_rect());
        EXPECT_GT(claros(antes, l->get_global_rect(), 0.5), 10) << n << " shows no text before";
    }
    opciones* pantalla = abrir_opciones(capa);
    ASSERT_TRUE(pantalla && pantalla->is_visible());
    const engine::Image img = capturar("interfaz_opciones_partida.png");
    auto* marco = dynamic_cast<engine::Control*>(pantalla->find_child("PanelOpciones"));
    ASSERT_NE(marco, nullptr);
    const Rect2 m = marco->get_global_rect();
    // Beside the options frame nothing of the HUD's texts is left.
    int fuera = 0;
    for (const Rect2& r : paneles)
        recorrer(img, r, [&](int x, int y, const Color& c) {
            // Pixels within the frame belong to the options and may be bright; only those beside
            // it count.
            if (!m.has_point(Vector2(x, y))) fuera += luminancia(c) > 0.45;
        });
    EXPECT_EQ(fuera, 0);
    // A black screen would also leave no HUD text, so the options themselves must be seen.
    EXPECT_GT(claros(img, m, 0.7), 300) << "the options show no text";
}

TEST_F(CapturaInterfaz, TheFirstPersonStartKeepsTheGroundAtTheBottom) {
    controlador_partida* capa = abrir_partida(true);
    ASSERT_NE(capa, nullptr);
    engine::Node* escena = arbol->get_current_scene();
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    auto* jugador = escena->get_node<engine::Node3D>("Vaquero");
    auto* sol = escena->get_node<engine::DirectionalLight3D>("SolTarde");
    ASSERT_TRUE(cam && jugador && sol);
    // The sun high behind the cowboy, so his body's shadow falls ahead of
    // him, where the view looks down at the sand.
    const Vector3 frente = (-jugador->get_global_basis().z).normalized();
    // The direction the light travels: ahead of the player and 0.8 down for each 1 forward, which
    // puts the sun about 39 degrees high at his back.
    const Vector3 viaja = (frente + Vector3(0, -0.8, 0)).normalized();
    // A directional light has no place, only a direction, so the origin stays at zero.
    sol->set_global_transform(engine::Transform3D(engine::Basis::looking_at(viaja, Vector3(0, 1, 0)), Vector3()));
    capa->visible = false;  // the world alone
    avanzar(10);
    // Without this the test could measure the ground from the isometric view and pass for the
    // wrong reason.
    ASSERT_TRUE(cam->primera_activa);
    const engine::Image img = capturar("interfaz_primera_persona.png");
    // The sand's colour up the screen, against the bottom rows, in blocks
    // narrow enough to catch a smear.
    const Color arena = media(img, Rect2(40, 470, 200, 60));
    // 32 blocks of 40 × 30 pixels along the lower edge. One mean over the whole width would dilute
    // a dark patch that covers a few of them.
    for (int x = 0; x < kAncho; x += 40) {
        const Color abajo = media(img, Rect2(x, kAlto - 30, 40, 30));
        // Allows 15 % of natural falloff: with sand at 0.60 every block must stay above 0.51.
        EXPECT_GT(luminancia(abajo), luminancia(arena) * 0.85)
            << "a dark smear at the bottom, x " << x << ": " << luminancia(abajo) << " against " << luminancia(arena);
    }
}

// Red of the damage number: its text colour, drawn over the scene.
bool rojo(const Color& c) { return c.r > 0.6 && c.g < 0.3 && c.b < 0.3; }

// Shows one number at a time at points before and behind the eye. Those in front must be centred
// on the projection of their point; those behind must leave no red at all beyond a few stray
// pixels.
TEST_F(CapturaInterfaz, ADamageNumberIsDrawnAtItsPointAndNeverFromBehind) {
    controlador_partida* capa = abrir_partida(true);
    ASSERT_NE(capa, nullptr);
    engine::Node* escena = arbol->get_current_scene();
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    ASSERT_NE(cam, nullptr);
    avanzar(10);
    ASSERT_TRUE(cam->primera_activa);
    capa->visible = false;  // the HUD's red bars are no damage numbers
    // Paused only once the first-person view is active. The eye's transform read below then still
    // holds for every capture.
    EstadoPartida::pausar(true);  // the view and the number hold still
    avanzar(2);
    const engine::Transform3D ojo = cam->get_global_transform();
    // The camera looks along its own -z axis.
    const Vector3 adelante = -ojo.basis.z.normalized();
    // As the enemies show their hits.
    auto numero_en = [&](const Vector3& punto) { return numero_dano::mostrar(escena, 12.5, punto); };
    struct Caso {
        const char* nombre;
        Vector3 punto;
        bool delante;
    };
    const Vector3 derecha = ojo.basis.x.normalized();
    // "detras" is well behind the eye, where a plain projection would mirror the number back onto
    // the screen. "junto_al_ojo" is 1 cm behind it, where the depth to divide by is almost zero
    // and the result would shoot off or grow huge.
    const Caso casos[] = {
        {"cerca", ojo.origin + adelante * 1.2 + derecha * 0.3, true},
        {"lejos", ojo.origin + adelante * 9.0 - derecha * 1.5 - Vector3(0, 0.5, 0), true},
        {"detras", ojo.origin - adelante * 2.0 + Vector3(0, 0.8, 0), false},
        {"junto_al_ojo", ojo.origin - adelante * 0.01 + derecha * 0.2, false},
    };
    for (const Caso& c : casos) {
        numero_dano* n = numero_en(c.punto);
        ASSERT_NE(n, nullptr);
        avanzar(2);
        const engine::Image img = capturar((std::string("interfaz_numero_") + c.nombre + ".png").c_str());
        // Adds up the coordinates of the red pixels; divided by their count they give the centre
        // of what was drawn.
        double sx = 0, sy = 0;
        int rojos = 0;
        recorrer(img, Rect2(0, 0, kAncho, kAlto), [&](int x, int y, const Color& col) {
            if (!rojo(col)) return;
            sx += x;
            sy += y;
            ++rojos;
        });
        if (c.delante) {
            // ASSERT and not EXPECT, because the centre below divides by this count.
            ASSERT_GT(rojos, 30) << c.nombre << ": no number drawn";
            const Vector2 esperado = cam->unproject_position(c.punto);
            const Vector2 centro(sx / rojos, sy / rojos);
            EXPECT_LT(centro.distance_to(esperado), 6.0)
                << c.nombre << ": drawn at " << centro.x << "," << centro.y << ", its point at " << esperado.x << ","
                << esperado.y;
        } else {
            EXPECT_LT(rojos, 5) << c.nombre << ": a number behind the eye is drawn";
        }
        // Freed at once, so its red pixels do not end up in the capture of the next case.
        n->free_now();
    }
}

TEST_F(CapturaInterfaz, TheHubTooltipOpensBesideTheDisabledButton) {
    escenas::registrar_escenas_entre_fases();
    // A run between phases with nothing affordable in the shops.
    EstadoPartida::configurar_personaje("vaquero");
    // Both balances at zero leave nothing to buy, which is what disables the button tested here.
    EstadoPartida::divisas = engine::Dictionary{{"monedas", 0.0}, {"cristales", 0.0}};
    EstadoPartida::inicio_fase = engine::Dictionary{{"nivel", int64_t{2}}, {"xp", 0.0}, {"requisito", int64_t{60}},
                                                    {"vida_maxima", 120.0}, {"dano", 10.0}, {"alcance", 6.0}};
    ASSERT_TRUE(EstadoPartida::guardar_continuacion(1, 2));
    ASSERT_TRUE(arbol->change_scene_to_file(EstadoPartida::RUTA_PREPARACION));
    avanzar(20);
    auto* hub = dynamic_cast<preparacion_partida*>(arbol->get_current_scene());
    ASSERT_NE(hub, nullptr);
    auto* boton = hub->get_node<engine::Button>(std::string(preparacion_partida::COLUMNA) + "/MejorasArma");
    ASSERT_NE(boton, nullptr);
    // Makes sure of the case at hand: a disabled button takes no press but must still explain
    // itself.
    ASSERT_TRUE(boton->is_disabled());
    ASSERT_EQ(boton->get_tooltip_text(), preparacion_partida::TOOLTIP_SIN_MEJORAS);
    const Rect2 r = boton->get_global_rect();
    const Vector2 sobre = r.position + r.size * 0.5;
    // Motion alone, to the middle of the button and without a click, is what brings a tooltip up.
    engine::InputEvent mover = engine::InputEvent::mouse_motion(sobre, {});
    arbol->push_input(mover);
    // 0.75 s of resting on the button, since a tooltip waits for a moment before it opens.
    avanzar(45);
    engine::Gui* gui = engine::Gui::find(arbol.get());
    ASSERT_TRUE(gui && gui->is_tooltip_visible());
    EXPECT_EQ(gui->get_tooltip_text(), preparacion_partida::TOOLTIP_SIN_MEJORAS);
    const engine::Image img = capturar("interfaz_tooltip_preparacion.png");
    const Rect2 ayuda = gui->get_tooltip_rect();
    // The help text must also fit on the screen whole, and not escape the button by running over
    // the edge.
    EXPECT_TRUE(Rect2(0, 0, kAncho, kAlto).encloses(ayuda));
    EXPECT_FALSE(ayuda.intersects(r)) << "the tooltip covers the button's caption";
    // Nor the captions of the buttons around it.
    for (engine::Button* otro : hub->find_children_of_type<engine::Button>())
        if (otro->is_visible_in_tree())
            EXPECT_FALSE(ayuda.intersects(otro->get_global_rect())) << "the tooltip covers " << otro->get_text();
    EXPECT_GT(claros(img, ayuda, 0.5), 20) << "the tooltip shows no text";
    // The caption of the button is still there to read.
    EXPECT_GT(claros(img, r, 0.3), 20);
}

}  // namespace

namespace {

// The practice scene's cowboy in first person, gun drawn, under a strong sun
// from behind his shoulder: the hands face it squarely.
TEST_F(CapturaInterfaz, TheFirstPersonHandsKeepTheirShadingUnderAStrongSun) {
    ASSERT_TRUE(arbol->change_scene_to_file(escenas::RUTA_PRUEBA_VAQUERO));
    // Set before the first frame of the new scene runs, so the view is first person from the
    // start.
    EstadoPartida::camara_primera_persona = true;
    // 1.5 s for the gun to be drawn, so that hands and forearms are up in the view.
    avanzar(90);
    engine::Node* escena = arbol->get_current_scene();
    auto* sol = escena->get_node<engine::DirectionalLight3D>("Sol");
    auto* jugador = escena->get_node<apuntar_objetivo>("Vaquero");
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    // The pistol is checked as well, because its rig gives the bones used below.
    ASSERT_TRUE(sol && jugador && cam && jugador->pistol);
    ASSERT_TRUE(cam->primera_activa);
    sol->light_energy = 1.6;
    const Vector3 frente = (-jugador->get_global_basis().z).normalized();
    // Steeper than a low sun: 1.4 down for each 1 forward is about 54 degrees above the horizon.
    const Vector3 viaja = (frente + Vector3(0, -1.4, 0)).normalized();
    sol->set_global_transform(engine::Transform3D(engine::Basis::looking_at(viaja, Vector3(0, 1, 0)), Vector3()));
    avanzar(3);
    const engine::Image img = capturar("interfaz_manos_sol_fuerte.png");
    engine::Skeleton3D* esq = jugador->pistol->rig.get();
    ASSERT_NE(esq, nullptr);
    // Counted per square around each bone; where two squares overlap a pixel counts twice, so
    // these are not areas.
    int piel = 0, quemados = 0;
    for (const char* hueso : {"Hand.R", "Forearm.R", "Hand.L", "Forearm.L"}) {
        const int i = esq->find_bone(hueso);
        // A rig without this bone is no failure here; the count of skin pixels after the loop
        // catches a view with no hands.
        if (i < 0) continue;
        // The pose of a bone is relative to its skeleton, so the skeleton's own transform takes it
        // into the world.
        const Vector3 p = esq->get_global_transform().xform(esq->get_bone_global_pose(i).origin);
        // A point behind the camera would project to a false spot and sample something that is no
        // hand.
        if (cam->is_position_behind(p)) continue;
        const Vector2 c = cam->unproject_position(p);
        // A square of 24 pixels centred on the bone. It may reach past the hand or the screen; the
        // colour test and the cut in recorrer deal with that.
        recorrer(img, Rect2(c - Vector2(12, 12), Vector2(24, 24)), [&](int, int, const Color& col) {
            // Skin: warm, neither the red sleeve nor the dark gun.
            if (!(col.r > 0.45 && col.g > 0.3 && col.b > 0.2 && col.r > col.b * 1.2)) return;
            ++piel;
            // Clipped light drains the hue: green reaches the top with red.
            quemados += col.g > 0.93;
        });
    }
    // No washed-out pixels among no skin at all would prove nothing, so enough skin has to be
    // found first.
    ASSERT_GT(piel, 40) << "no hand in view";
    EXPECT_EQ(quemados, 0) << "of " << piel << " skin pixels, " << quemados << " are washed out to white";
}

}  // namespace
