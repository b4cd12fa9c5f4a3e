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

#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/objetivo_enemigo.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/replay/repeticion_muerte.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

namespace {


int claros(const engine::Image& img, const engine::Rect2& r) { return juego_test::claros(img, r, 0.7); }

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

// A character's match with the replay on in a real window, stepped as the
// application steps it and drawn only before a capture (software GL draws slowly).
class PartidaConRepeticion : public juego_test::VentanaJuego {
public:
    // A new run of `personaje` with the replay on, and its match once open.
    gestor_partida* empezar(const char* personaje) {
        registrar_escenas();
        EstadoPartida::configurar_personaje(personaje);
        EstadoPartida::repeticion_muerte = true;
        EstadoPartida::nueva_partida();
        pasos(2);
        return dynamic_cast<gestor_partida*>(escena());
    }
    void dibujar() { avanzar(2); }
};

TEST(CapturaRepeticion, TheKillingBlowReplayedWithOrbitingCameraOverlayAndSkip) {
    PartidaConRepeticion p;
    if (!p.abrir()) GTEST_SKIP() << "no OpenGL display here: " << p.error();
    auto* g = p.empezar("vaquero");
    ASSERT_NE(g, nullptr);
    auto* jugador = g->jugador.get();
    ASSERT_NE(jugador, nullptr);

    // Play until a robot stands close, then it deals the lethal blow.
    engine::Node3D* robot = nullptr;
    for (int i = 0; i < 60 * 40 && !robot; ++i) {
        p.pasos(1);
        double mejor = 9.0;
        for (engine::Node* n : p.arbol().get_nodes_in_group("enemigos_prueba")) {
            auto* e = dynamic_cast<engine::Node3D*>(n);
            if (!e || !objetivos::vivo(e) || e->has_meta("materializando")) continue;
            const double d = e->get_global_position().distance_to(jugador->get_global_position());
            if (d < mejor) {
                mejor = d;
                robot = e;
            }
        }
        if (p.arbol().is_paused()) GTEST_SKIP() << "a card choice opened before a robot came near";
    }
    ASSERT_NE(robot, nullptr) << "no robot came near";
    p.pasos(30);
    jugador->receive_contact_damage(jugador->health + 1.0, robot, "Contacto", robot->get_instance_id(),
                                    robot->get_global_position());
    auto* r = dynamic_cast<repeticion_muerte*>(g->repeticion.get());
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 60 * 20 && !r->activa(); ++i) p.pasos(1);
    ASSERT_TRUE(r->activa()) << "the replay never started";
    EXPECT_TRUE(p.arbol().is_paused());
    EXPECT_EQ(engine::Viewport::of(r)->get_camera_3d(), r->camara());

    p.pasos(120);
    p.dibujar();
    engine::Image primera;
    ASSERT_TRUE(p.ventana()->capture(primera));
    ASSERT_TRUE(primera.save_png(test::capture_dir() + "/repeticion_1.png"));
    p.pasos(240);
    ASSERT_TRUE(r->activa());
    p.dibujar();
    engine::Image segunda;
    ASSERT_TRUE(p.ventana()->capture(segunda));
    ASSERT_TRUE(segunda.save_png(test::capture_dir() + "/repeticion_2.png"));

    auto* omitir = dynamic_cast<engine::Button*>(r->capa()->find_child("Omitir"));
    ASSERT_NE(omitir, nullptr);
    EXPECT_GT(claros(primera, omitir->get_global_rect()), 150) << "the skip button shows no text";
    auto* titulo = dynamic_cast<engine::Control*>(r->capa()->find_child("Titulo"));
    EXPECT_GT(claros(primera, titulo->get_global_rect()), 150) << "the title shows no text";
    // The camera went round between the two captures.
    EXPECT_GT(diferencia_media(primera, segunda), 0.02);

    // Near the end: the fall, slowed down.
    while (r->activa() && r->cursor() < r->historial().back().t - 0.3) p.pasos(1);
    ASSERT_TRUE(r->activa());
    p.dibujar();
    engine::Image tercera;
    ASSERT_TRUE(p.ventana()->capture(tercera));
    ASSERT_TRUE(tercera.save_png(test::capture_dir() + "/repeticion_3.png"));

    // The skip button: the game's camera and interface are back and the match ends as a death.
    const engine::Rect2 rect = omitir->get_global_rect();
    const engine::Vector2 centro = rect.position + rect.size * 0.5;
    auto abajo = engine::InputEvent::mouse_button(engine::MouseButton::Left, true, centro);
    abajo.button_mask = engine::MOUSE_MASK_LEFT;
    p.arbol().push_input(abajo);
    auto arriba = engine::InputEvent::mouse_button(engine::MouseButton::Left, false, centro);
    p.arbol().push_input(arriba);
    p.pasos(30);
    p.dibujar();
    EXPECT_FALSE(r->activa());
    EXPECT_TRUE(r->completada());
    EXPECT_NE(engine::Viewport::of(r)->get_camera_3d(), r->camara());
    EXPECT_EQ(EstadoPartida::estado_partida, "muerta");
    engine::Image tras;
    ASSERT_TRUE(p.ventana()->capture(tras));
    ASSERT_TRUE(tras.save_png(test::capture_dir() + "/repeticion_omitida.png"));

}

// A death in each level under its weather, replayed: the weather's particles
// show in the replay and move between two captures 0.5 s of replay apart
// (0.2 s of recorded time); the cloud dome is there. Kept as artefacts
// repeticion_<personaje>_<tiempo>_{a,b}.png.
struct CasoClima {
    const char* personaje;
    const char* clima;  // "lluvia" or "arena"
    const char* particulas;  // the live particle node that must have a copy
};

void PrintTo(const CasoClima& caso, std::ostream* os) { *os << caso.personaje << " " << caso.clima; }

class CapturaRepeticionClima : public ::testing::TestWithParam<CasoClima> {};

TEST_P(CapturaRepeticionClima, TheWeatherShowsAndMovesInTheReplayOfADeath) {
    const CasoClima caso = GetParam();
    PartidaConRepeticion p;
    if (!p.abrir()) GTEST_SKIP() << "no OpenGL display here: " << p.error();
    const bool lluvia = std::string(caso.clima) == "lluvia";
    AmbienteJuego::lluvia_activa = lluvia;
    AmbienteJuego::lluvia_aleatoria = false;
    AmbienteJuego::porcentaje_lluvia = 100.0;
    AmbienteJuego::arena_activa = !lluvia;
    AmbienteJuego::arena_aleatoria = false;
    AmbienteJuego::porcentaje_arena = 100.0;
    auto* g = p.empezar(caso.personaje);
    ASSERT_NE(g, nullptr);
    auto* jugador = g->jugador.get();
    ASSERT_NE(jugador, nullptr);
    // The weather glides in over 4 s; then a robot (or the clock) ends the cowboy.
    p.pasos(60 * 8);
    if (p.arbol().is_paused()) GTEST_SKIP() << "a card choice opened first";
    engine::Node* particulas = g->find_child(caso.particulas);
    ASSERT_NE(particulas, nullptr);
    ASSERT_TRUE(dynamic_cast<engine::Node3D*>(particulas)->is_visible_in_tree()) << "no weather to replay";
    engine::Node3D* robot = nullptr;
    for (engine::Node* n : p.arbol().get_nodes_in_group("enemigos_prueba"))
        if (auto* e = dynamic_cast<engine::Node3D*>(n); e && objetivos::vivo(e)) robot = e;
    const engine::Vector3 origen = robot ? robot->get_global_position() : jugador->get_global_position();
    jugador->receive_contact_damage(jugador->health + 1.0, robot, "Contacto", robot ? robot->get_instance_id() : 0,
                                    origen);
    auto* r = dynamic_cast<repeticion_muerte*>(g->repeticion.get());
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 60 * 20 && !r->activa(); ++i) p.pasos(1);
    ASSERT_TRUE(r->activa()) << "the replay never started";

    engine::Node3D* copia = nullptr;
    engine::Node3D* cupula = nullptr;
    for (const auto& [id, pista] : r->pistas())
        for (size_t k = 0; k < pista.originales.size(); ++k) {
            if (pista.originales[k].get() == particulas) copia = pista.copias[k].get();
            if (pista.originales[k].get() && pista.originales[k]->get_name() == "CieloOeste") cupula = pista.copias[k].get();
        }
    ASSERT_NE(copia, nullptr) << "the particles have no copy";
    ASSERT_NE(cupula, nullptr) << "the cloud dome has no copy";

    p.pasos(60);
    p.dibujar();
    EXPECT_TRUE(copia->is_visible_in_tree());
    EXPECT_TRUE(cupula->is_visible_in_tree());
    engine::Image a, b;
    ASSERT_TRUE(p.ventana()->capture(a));
    const std::string base = test::capture_dir() + "/repeticion_" + caso.personaje + "_" + caso.clima;
    ASSERT_TRUE(a.save_png(base + "_a.png"));
    // The camera orbits slowly; the particles move more than it does.
    p.pasos(30);
    p.dibujar();
    ASSERT_TRUE(p.ventana()->capture(b));
    ASSERT_TRUE(b.save_png(base + "_b.png"));
    EXPECT_TRUE(r->activa());
    EXPECT_GT(diferencia_media(a, b), 0.0);
    r->finalizar();
    p.pasos(2);
    EXPECT_TRUE(dynamic_cast<engine::Node3D*>(particulas)->is_visible_in_tree());

}

INSTANTIATE_TEST_SUITE_P(Niveles, CapturaRepeticionClima,
                         ::testing::Values(CasoClima{"vaquero", "lluvia", "Gotas"},
                                           CasoClima{"vaquero", "arena", "GranosArena"},
                                           CasoClima{"ganster", "lluvia", "Gotas"},
                                           CasoClima{"pirata", "lluvia", "Gotas"}),
                         [](const auto& info) {
                             return std::string(info.param.personaje) + "_" + info.param.clima;
                         });

}  // namespace
