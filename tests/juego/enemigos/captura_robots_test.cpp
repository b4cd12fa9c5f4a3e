// Each enemy kind drawn through a real window: close up beside the cowboy and
// all together in the match as the isometric camera shows it, kept as CI
// artefacts under $JUEGO_TEST_TMP/capturas. Without a display the test starts
// its own Xvfb (falling back to SDL's offscreen EGL driver); skips without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/enemigos/pixeles_destacados.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

using engine::Vector3;

namespace {


using enemigos_test::destacados;

TEST(CapturaRobots, EachKindCloseUpAndInTheMatch) {
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();
    auto* ventana = juego.ventana();

    juego.nueva_partida("vaquero");
    juego.avanzar(2);
    auto* partida = dynamic_cast<gestor_partida*>(arbol.get_current_scene());
    ASSERT_TRUE(partida && partida->gestor_oleadas && partida->jugador);
    apuntar_objetivo* vaquero = partida->jugador.get();
    vaquero->shooting_enabled = false;
    GestorOleadas* oleadas = partida->gestor_oleadas.get();
    oleadas->detener();

    const std::vector<std::string> tipos = {"dron_interceptor", "robot_asalto", "robot_blindado", "centinela_plasma"};
    std::vector<enemigo_esfera*> robots;
    for (const std::string& tipo : tipos) {
        oleadas->pendientes.assign(1, tipo);
        oleadas->rng.set_seed(3 + robots.size());
        oleadas->_aparecer();
        auto* e = dynamic_cast<enemigo_esfera*>(oleadas->vivos.back().get());
        ASSERT_NE(e, nullptr) << tipo;
        robots.push_back(e);
    }
    // Past their arrival, closing in on the cowboy.
    for (int i = 0; i < 420; ++i) {
        vaquero->health = vaquero->max_health;
        juego.avanzar(1);
    }
    engine::Image img;
    ASSERT_TRUE(juego.capturar(img, "robots_partida.png"));

    // Close up: each robot in turn, the others hidden, the world stopped.
    auto* camara = partida->add_child<engine::Camera3D>("CamaraCerca");
    camara->set_perspective(40.0, 0.05, 100.0);
    arbol.set_paused(true);
    for (std::size_t k = 0; k < robots.size(); ++k) {
        for (std::size_t j = 0; j < robots.size(); ++j) robots[j]->set_visible(j == k);
        const Vector3 centro = robots[k]->get_aim_position().value_or(robots[k]->get_global_position());
        const engine::Basis b = robots[k]->get_global_basis();
        const Vector3 frente = (-b.z + b.x * 0.6).normalized();
        // Farther from the bigger robots, so each fills about the same frame.
        const double lejos = 1.3 + 2.2 * (centro.y - robots[k]->get_global_position().y);
        camara->set_global_position(centro + frente * lejos + Vector3(0, 0.35 * lejos, 0));
        camara->look_at(centro);
        camara->make_current();
        juego.avanzar(3);
        ASSERT_TRUE(ventana->capture(img));
        ASSERT_TRUE(img.save_png(test::capture_dir() + "/robot_cerca_" + tipos[k] + ".png"));
        const engine::Vector2 p = camara->unproject_position(centro);
        EXPECT_GT(destacados(img, static_cast<int>(p.x), static_cast<int>(p.y), 120), 2000) << tipos[k];
    }
    for (enemigo_esfera* r : robots) r->set_visible(true);
    arbol.set_paused(false);
}

}  // namespace
