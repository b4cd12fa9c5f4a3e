// The death replay in the cowboy's real game scene, drawn through a real
// window: a robot's lethal blow, then three captures mid-playback (the camera
// orbits between them) and one after the skip button, kept as CI artefacts
// under $JUEGO_TEST_TMP/capturas. Starts its own Xvfb without a display;
// skips when no GL can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "engine/os/application.h"
#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/replay/repeticion_muerte.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/support/gl_window.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

constexpr int kAncho = 1280, kAlto = 720;
constexpr double kPaso = 1.0 / 60.0;

double luminancia(const engine::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

int claros(const engine::Image& img, const engine::Rect2& r) {
    int n = 0;
    for (int y = std::max(0, int(r.position.y)); y < std::min(img.get_height(), int(r.position.y + r.size.y)); ++y)
        for (int x = std::max(0, int(r.position.x)); x < std::min(img.get_width(), int(r.position.x + r.size.x)); ++x)
            if (luminancia(img.get_pixel(x, y)) > 0.7) ++n;
    return n;
}

double diferencia_media(const engine::Image& a, const engine::Image& b) {
    double total = 0.0;
    int n = 0;
    for (int y = 200; y < a.get_height(); y += 4)
        for (int x = 0; x < a.get_width(); x += 4, ++n) {
            const engine::Color p = a.get_pixel(x, y), q = b.get_pixel(x, y);
            total += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return n ? total / n : 0.0;
}

TEST(CapturaRepeticion, TheKillingBlowReplayedWithOrbitingCameraOverlayAndSkip) {
    test::CaptureDisplay gl;
    engine::Package::reset();
    EstadoPartida::reiniciar();
    PersonajeUI::reiniciar();
    engine::InputMap::reset();
    juego_test::TempUserFolder carpeta;
    engine::SceneTree arbol(std::make_unique<engine::Window>());
    juego_test::RunningTree en_marcha(arbol);
    auto* ventana = static_cast<engine::Window*>(arbol.get_root());
    auto plataforma = gl.open(arbol, kAncho, kAlto);
    if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();

    registrar_escenas();
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::repeticion_muerte = true;
    EstadoPartida::nueva_partida();
    engine::Application app(arbol, std::move(plataforma));
    // The game steps as the application would, drawn only where a capture follows
    // (software GL draws slowly).
    auto avanzar = [&](int cuadros) {
        for (int i = 0; i < cuadros; ++i) {
            arbol.physics_step(kPaso);
            arbol.process_frame(kPaso);
        }
    };
    auto dibujar = [&] {
        for (int i = 0; i < 2; ++i) app.iterate(kPaso);
    };
    avanzar(2);
    auto* g = dynamic_cast<gestor_partida*>(arbol.get_current_scene());
    ASSERT_NE(g, nullptr);
    auto* jugador = g->jugador.get();
    ASSERT_NE(jugador, nullptr);

    // Play until a robot stands close, then it deals the lethal blow.
    engine::Node3D* robot = nullptr;
    for (int i = 0; i < 60 * 40 && !robot; ++i) {
        avanzar(1);
        double mejor = 9.0;
        for (engine::Node* n : arbol.get_nodes_in_group("enemigos_prueba")) {
            auto* e = dynamic_cast<engine::Node3D*>(n);
            if (!e || !objetivos::vivo(e) || e->has_meta("materializando")) continue;
            const double d = e->get_global_position().distance_to(jugador->get_global_position());
            if (d < mejor) {
                mejor = d;
                robot = e;
            }
        }
        if (arbol.is_paused()) GTEST_SKIP() << "a card choice opened before a robot came near";
    }
    ASSERT_NE(robot, nullptr) << "no robot came near";
    avanzar(30);
    jugador->receive_contact_damage(jugador->health + 1.0, robot, "Contacto", robot->get_instance_id(),
                                    robot->get_global_position());
    auto* r = dynamic_cast<repeticion_muerte*>(g->repeticion.get());
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 60 * 20 && !r->activa(); ++i) avanzar(1);
    ASSERT_TRUE(r->activa()) << "the replay never started";
    EXPECT_TRUE(arbol.is_paused());
    EXPECT_EQ(engine::Viewport::of(r)->get_camera_3d(), r->camara());

    avanzar(120);
    dibujar();
    engine::Image primera;
    ASSERT_TRUE(ventana->capture(primera));
    ASSERT_TRUE(primera.save_png(test::capture_dir() + "/repeticion_1.png"));
    avanzar(240);
    ASSERT_TRUE(r->activa());
    dibujar();
    engine::Image segunda;
    ASSERT_TRUE(ventana->capture(segunda));
    ASSERT_TRUE(segunda.save_png(test::capture_dir() + "/repeticion_2.png"));

    auto* omitir = dynamic_cast<engine::Button*>(r->capa()->find_child("Omitir"));
    ASSERT_NE(omitir, nullptr);
    EXPECT_GT(claros(primera, omitir->get_global_rect()), 150) << "the skip button shows no text";
    auto* titulo = dynamic_cast<engine::Control*>(r->capa()->find_child("Titulo"));
    EXPECT_GT(claros(primera, titulo->get_global_rect()), 150) << "the title shows no text";
    // The camera went round between the two captures.
    EXPECT_GT(diferencia_media(primera, segunda), 0.02);

    // Near the end: the fall, slowed down.
    while (r->activa() && r->cursor() < r->historial().back().t - 0.3) avanzar(1);
    ASSERT_TRUE(r->activa());
    dibujar();
    engine::Image tercera;
    ASSERT_TRUE(ventana->capture(tercera));
    ASSERT_TRUE(tercera.save_png(test::capture_dir() + "/repeticion_3.png"));

    // The skip button: the game's camera and interface are back and the match ends as a death.
    const engine::Rect2 rect = omitir->get_global_rect();
    const engine::Vector2 centro = rect.position + rect.size * 0.5;
    auto abajo = engine::InputEvent::mouse_button(engine::MouseButton::Left, true, centro);
    abajo.button_mask = engine::MOUSE_MASK_LEFT;
    arbol.push_input(abajo);
    auto arriba = engine::InputEvent::mouse_button(engine::MouseButton::Left, false, centro);
    arbol.push_input(arriba);
    avanzar(30);
    dibujar();
    EXPECT_FALSE(r->activa());
    EXPECT_TRUE(r->completada());
    EXPECT_NE(engine::Viewport::of(r)->get_camera_3d(), r->camara());
    EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
    engine::Image tras;
    ASSERT_TRUE(ventana->capture(tras));
    ASSERT_TRUE(tras.save_png(test::capture_dir() + "/repeticion_omitida.png"));

    for (engine::Node* n : arbol.get_root()->get_children()) n->free_now();
    engine::SceneRegistry::clear();
    EstadoPartida::reiniciar();
    PersonajeUI::reiniciar();
    engine::Package::reset();
}

}  // namespace
