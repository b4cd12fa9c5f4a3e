// The HUD alone in a real window (Xvfb, or SDL's offscreen EGL driver):
// draws one frame over a plain backdrop, saves it and checks that panels and
// text land where the layout puts them. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/file_system.h"
#include "engine/os/application.h"
#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/display.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/node3d.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/adaptador_vaquero.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/indicadores_enemigos.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/support/gl_window.h"


namespace {

// Layout checks below are measured from these edges: with a margin of 40, the right-hand group
// must end past x 1240 and the weapon plate below y 680.
constexpr int kAncho = 1280, kAlto = 720;

// Pixels inside a control's rect brighter than `umbral` (luminance): text over a dark panel.
int claros(const engine::Image& img, const engine::Control& c, double umbral) {
    // The control's global rect is used directly as pixel coordinates of the capture, with no
    // scaling between the two.
    const engine::Rect2 r = c.get_global_rect();
    int n = 0;
    // Both bounds are cut to whole pixels and the end is left out: a rect at 10.6 that is 20.5
    // wide covers columns 10 to 30. A rect with no size gives a count of 0, so a control that was
    // never laid out fails the minimum counts in the test.
    for (int y = static_cast<int>(r.position.y); y < static_cast<int>(r.position.y + r.size.y); ++y)
        for (int x = static_cast<int>(r.position.x); x < static_cast<int>(r.position.x + r.size.x); ++x) {
            const engine::Color p = img.get_pixel(x, y);
            // The weights add up to 1, so white gives 1 and thresholds run from 0 to 1. The sand
            // backdrop gives 0.186 + 0.277 + 0.033, about 0.496, which stays just under the 0.5
            // used for labels.
            if (0.3 * p.r + 0.59 * p.g + 0.11 * p.b > umbral) ++n;
        }
    return n;
}

// One window and one HUD serve the three characters in turn, so this also covers reconfiguring a
// HUD that has already been drawn for another character.
TEST(CapturaHud, ElHudDelVaqueroSeLeeSobreLaEscena) {
    // Declared first and therefore destroyed last, after the application and the tree that draw in
    // the window it opens.
    test::CaptureDisplay gl;
    engine::Package::reset();  // the build's own package
    EstadoPartida::reiniciar();
    PersonajeUI::reiniciar();
    registrar_adaptadores_hud();

    // The tree owns the window; the pointer below is borrowed, and its cast holds because the root
    // is the window built here.
    engine::SceneTree arbol(std::make_unique<engine::Window>());
    auto* ventana = static_cast<engine::Window*>(arbol.get_root());
    auto plataforma = gl.open(arbol, kAncho, kAlto);
    if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();
    // The checks depend on this colour: it has to be clearly brighter than a panel face and still
    // dimmer than label text. A change here means working out the limits below again.
    ventana->clear_color = engine::Color(0.62, 0.47, 0.3, 1);  // desert sand

    auto* capa = arbol.get_root()->add_child<engine::CanvasLayer>("Interfaz");
    hud_partida* hud = capa->add_child(hud_partida::crear());
    engine::Application app(arbol, std::move(plataforma));
    // A node that is not a Control fails just like a missing one, because the cast gives null for
    // both; the message carries the name that was looked up.
    auto control = [&](const char* nombre) {
        auto* c = dynamic_cast<engine::Control*>(hud->find_child(nombre, true));
        EXPECT_TRUE(c) << nombre;
        return c;
    };
    for (const char* id : {"vaquero", "ganster", "pirata"}) {
        SCOPED_TRACE(id);
        EstadoPartida::personaje_actual = id;
        EstadoPartida::compras_arma.set("cargadores", int64_t{1});
        // The character's sheet without its adapter, so the readout below stays on screen.
        auto ficha = std::make_shared<PersonajeUI>(*EstadoPartida::personaje_ui());
        // The sheet was copied above, so clearing the adapter here leaves the shared sheet from
        // personaje_ui() as it was.
        ficha->adaptador.clear();
        hud->configurar(nullptr, ficha);
        hud->actualizar(engine::Dictionary{{"vida", 182.5},
                                           {"vida_maxima", 300.0},
                                           {"arma", ficha->id == "vaquero" ? "PISTOLA" : "ARMA"},
                                           {"municion", int64_t{5}},
                                           {"municion_maxima", int64_t{8}},
                                           {"recarga", 0.0},
                                           {"objetivo", true}});
        // The boss stands at 900 of 1200, three quarters of its life. The two times differ clearly
        // in the saved picture: 754 seconds are 12 min 34 s and 1843 seconds are 30 min 43 s.
        hud->actualizar_meta(engine::Dictionary{
            {"prueba", true},
            {"fase", int64_t{2}},
            {"oleada", int64_t{3}},
            {"oleadas", int64_t{6}},
            {"monedas", 1250.5},
            {"cristales", 14.0},
            {"cristales_personaje", 3.25},
            {"cristales_juego", 0.0},
            {"nivel", int64_t{5}},
            {"experiencia", 42.0},
            {"experiencia_maxima", 120.0},
            {"jefe_nombre", std::string("TITÁN DE ASEDIO · ") + ficha->nombre},
            {"jefe_vida", 900.0},
            {"jefe_vida_maxima", 1200.0},
            {"estadisticas_fase", engine::Dictionary{{"reintentos", int64_t{1}},
                                                     {"oleada_maxima", int64_t{4}},
                                                     {"vida_segundos", 754.0},
                                                     {"total_segundos", 1843.0}}}});
        // Asked for before the frames run, so the notice is on screen when the picture is taken,
        // 0.05 seconds of game time later.
        hud->mostrar_aviso_nivel(5);
        for (int i = 0; i < 3; ++i) app.iterate(1.0 / 60.0);
        engine::Image img;
        ASSERT_TRUE(ventana->capture(img));
        // The id in the name keeps one picture per character instead of overwriting the last.
        const std::string png = test::capture_dir() + "/hud_" + id + ".png";
        ASSERT_TRUE(img.save_png(png)) << png;

        // The panels stand out of the sand: dark faces at the corners.
        for (const char* panel : {"GrupoSupIzquierda", "GrupoSupDerecha", "PlacaArma", "GrupoInfDerecha"}) {
            const engine::Rect2 r = control(panel)->get_global_rect();
            // A collapsed panel would still yield some pixel below, so its width is checked first.
            EXPECT_GT(r.size.x, 50) << panel;
            // Sampled 6 pixels in from the bottom left corner: a panel starting at x 20 and ending
            // at y 200 is read at (26, 194). Bare sand adds up to 0.62 + 0.47 + 0.3 = 1.39, far
            // over the 0.9 limit, so a panel that was not drawn fails.
            const engine::Color cara =
                img.get_pixel(static_cast<int>(r.position.x + 6), static_cast<int>(r.get_end().y - 6));
            EXPECT_LT(cara.r + cara.g + cara.b, 0.9) << panel;
        }
        EXPECT_LT(control("GrupoSupIzquierda")->get_global_rect().position.x, 40);
        EXPECT_GT(control("GrupoInfDerecha")->get_global_rect().get_end().x, kAncho - 40);
        EXPECT_GT(control("PlacaArma")->get_global_rect().get_end().y, kAlto - 40);
        // Light text where the labels are.
        for (const char* etiqueta :
             {"ValorVida", "Fase", "Monedas", "EstadisticasFase", "Municion", "NombreJefe", "Nivel"})
            EXPECT_GT(claros(img, *control(etiqueta), 0.5), 20) << etiqueta;
        EXPECT_GT(claros(img, *hud->aviso_nivel(), 0.8), 150) << "the level notice";
        // The portrait and the weapon picture are drawn.
        EXPECT_GT(claros(img, *control("Retrato"), 0.3), 300);
        EXPECT_GT(claros(img, *control("IconoArma"), 0.25), 100);
    }
    // The chosen character and the purchases are static and outlive the test, so they are cleared
    // for the next one in the same process.
    PersonajeUI::reiniciar();
    EstadoPartida::reiniciar();
    engine::Package::reset();
}

}  // namespace

namespace {

TEST(CapturaHud, LasBarrasDeVidaFlotanSobreLosEnemigos) {
    test::CaptureDisplay gl;
    engine::SceneTree arbol(std::make_unique<engine::Window>());
    auto* ventana = static_cast<engine::Window*>(arbol.get_root());
    auto plataforma = gl.open(arbol, kAncho, kAlto);
    if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();
    ventana->clear_color = engine::Color(0.62, 0.47, 0.3, 1);

    auto* escena = arbol.get_root()->add_child<engine::Node3D>("Escena");
    auto* camara = escena->add_child<engine::Camera3D>("Camara");
    // The position comes first because look_at turns the camera from where it stands.
    camara->set_position(engine::Vector3(0, 8, 12));
    camara->look_at(engine::Vector3(0, 0, 0));
    camara->make_current();
    std::vector<enemigo_esfera*> enemigos;
    // The view direction is (0, -8, -12). The third enemy lies at (0, -8, 18) from the camera, and
    // the product 64 - 216 = -152 is negative, so it is behind; the first two give 208 and 232 and
    // are in front.
    for (const engine::Vector3& donde : {engine::Vector3(-3, 0, 0), engine::Vector3(3, 0, -2), engine::Vector3(0, 0, 30)}) {
        auto* e = escena->add_child<enemigo_esfera>();
        // Respawn and physics are off so that position and health are still the ones set here when
        // the picture is taken.
        e->respawn_automatico = false;
        e->set_physics_process(false);
        e->set_position(donde);
        e->health = 10.0;  // a quarter of 40: the fill covers the bar's left quarter
        enemigos.push_back(e);
    }
    auto* capa = arbol.get_root()->add_child<engine::CanvasLayer>("Interfaz");
    auto* indicadores = capa->add_child<indicadores_enemigos>("IndicadoresEnemigos");

    engine::Application app(arbol, std::move(plataforma));
    for (int i = 0; i < 3; ++i) app.iterate(1.0 / 60.0);
    engine::Image img;
    ASSERT_TRUE(ventana->capture(img));
    ASSERT_TRUE(img.save_png(test::capture_dir() + "/barras_vida.png"));

    // Red alone would not do, since the sand has 0.62 of it and passes the first limit; its green
    // of 0.47 is what rules it out.
    auto rojo = [&](int x, int y) {
        const engine::Color p = img.get_pixel(x, y);
        return p.r > 0.6 && p.g < 0.25 && p.b < 0.2;
    };
    for (int i = 0; i < 2; ++i) {
        engine::ProgressBar* barra = indicadores->barra_de(enemigos[i]->get_instance_id());
        ASSERT_TRUE(barra && barra->is_visible());
        // With a quarter filled, x + 5 falls in the fill and x + 40 in the empty part as long as
        // the bar is more than 40 and less than 160 pixels wide. A new bar size outside that range
        // needs new sample points.
        const engine::Vector2 p = barra->get_global_position();
        // Red fill at the left of the bar, the dark background at its right.
        EXPECT_TRUE(rojo(static_cast<int>(p.x + 5), static_cast<int>(p.y + 3))) << i;
        const engine::Color fondo = img.get_pixel(static_cast<int>(p.x + 40), static_cast<int>(p.y + 3));
        EXPECT_LT(fondo.r + fondo.g + fondo.b, 0.3) << i;
    }
    // The enemy behind the camera keeps a hidden bar.
    engine::ProgressBar* detras = indicadores->barra_de(enemigos[2]->get_instance_id());
    ASSERT_TRUE(detras);
    EXPECT_FALSE(detras->is_visible());
}

}  // namespace
