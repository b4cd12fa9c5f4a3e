// The siege titan drawn through a real window in the developer duel: standing
// before its first attack and in the middle of a jump punch, as the isometric
// camera shows it and close up. Kept as CI artefacts under
// $JUEGO_TEST_TMP/capturas; starts its own Xvfb without a display, skips without GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scenes/tests/escenas_desarrollo.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/enemies/titan_asedio.h"
#include "scripts/tests/combate_titan.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/enemigos/pixeles_destacados.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

using engine::Vector3;

namespace {


using enemigos_test::destacados;

TEST(CapturaTitan, DePieYEnMedioDelPunetazo) {
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    EstadoPartida::camara_primera_persona = false;
    engine::SceneTree& arbol = juego.arbol();
    auto* ventana = juego.ventana();

    registrar_escenas();
    ASSERT_TRUE(arbol.change_scene_to_file(escenas::RUTA_COMBATE_TITAN));
    juego.avanzar(1);
    auto* duelo = dynamic_cast<combate_titan*>(arbol.get_current_scene());
    ASSERT_NE(duelo, nullptr);
    titan_asedio* titan = duelo->titan();
    auto* vaquero = dynamic_cast<apuntar_objetivo*>(duelo->get_node_or_null("Vaquero"));
    ASSERT_TRUE(titan && vaquero);
    vaquero->shooting_enabled = false;
    titan->decision_rng.set_seed(3);
    auto* cerca = duelo->add_child<engine::Camera3D>("CamaraCerca");
    cerca->set_perspective(45.0, 0.05, 100.0);

    engine::Image img;
    auto guardar = [&](const std::string& nombre, bool de_cerca) {
        engine::Camera3D* anterior = ventana->get_camera_3d();
        if (de_cerca) {
            const Vector3 centro = titan->get_global_position() + Vector3(0, 1.5, 0);
            const engine::Basis b = titan->get_global_basis();
            cerca->set_global_position(centro + (-b.z * 1.0 + b.x * 0.75).normalized() * 7.0 + Vector3(0, 1.0, 0));
            cerca->look_at(centro);
            cerca->make_current();
        }
        juego.avanzar(1);
        ASSERT_TRUE(juego.capturar(img, nombre));
        const engine::Vector2 p = ventana->get_camera_3d()->unproject_position(titan->get_global_position() + Vector3(0, 1.4, 0));
        EXPECT_GT(destacados(img, static_cast<int>(p.x), static_cast<int>(p.y), 90), 1500) << nombre;
        if (de_cerca && anterior) anterior->make_current();
    };

    // Standing: walked in and turned to the cowboy, before the first attack.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 * 30; ++i) {
            vaquero->health = vaquero->max_health;
            juego.pasos(1);  // waiting needs no drawing
            if (titan->state == titan_asedio::State::CHARGE) return true;
        }
        return false;
    }());
    arbol.set_paused(true);
    guardar("titan_de_pie.png", false);
    guardar("titan_de_pie_cerca.png", true);
    arbol.set_paused(false);

    // Mid-punch: the fist out, the body low after the jump.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 * 60; ++i) {
            vaquero->health = vaquero->max_health;
            juego.pasos(1);  // waiting needs no drawing
            if (titan->state == titan_asedio::State::PUNCH) return true;
        }
        return false;
    }());
    arbol.set_paused(true);
    guardar("titan_punetazo.png", false);
    guardar("titan_punetazo_cerca.png", true);
    arbol.set_paused(false);
    EXPECT_GE(titan->attacks_landed, 1);
}

}  // namespace
