// The gangster's game scene drawn through a real window (Xvfb, or SDL's
// offscreen EGL driver): the gangster with his Thompson raised at a target,
// seen from the isometric camera and from his eyes, with the HUD. Kept under
// $JUEGO_TEST_TMP/capturas. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/ganster_humano.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/tests/diana_practica.h"
#include "scripts/ui/estado_partida.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

using engine::Vector3;

namespace {

constexpr int kAncho = 1280, kAlto = 720;

using juego_test::diferencia;
using juego_test::pixel;

TEST(CapturaGanster, ThompsonEnAmbasVistasConSuHud) {
    juego_test::VentanaJuego juego(kAncho, kAlto);
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    juego_test::VentanaJuego::sin_sonido();
    EstadoPartida::camara_primera_persona = false;
    ASSERT_TRUE(juego.escena_de_juego("ganster"));
    juego.avanzar(1);
    auto* escena = dynamic_cast<gestor_partida*>(juego.escena());
    ASSERT_NE(escena, nullptr);
    auto* g = escena->get_node<ganster_humano>("Vaquero");
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    ASSERT_TRUE(g && cam);
    // Between enemies: the low carry, seen close.
    const double tamano = cam->size, giro = cam->azimuth;
    cam->size = 5.0;
    cam->azimuth = giro + 2.6;  // from his front
    cam->aplicar();
    juego.avanzar(10);
    engine::Image reposo;
    ASSERT_TRUE(juego.capturar(reposo, "ganster_porte_bajo.png"));
    cam->size = tamano;
    cam->azimuth = giro;
    cam->aplicar();
    // A still target ahead and a little to the right, so he raises the gun and fires.
    auto diana = std::make_unique<diana_practica>();
    diana->set_name("DianaCaptura");
    diana->set_position(Vector3(1.2, 0, -4.5));
    auto* d = escena->add_child(std::move(diana));
    juego.avanzar(70);
    auto* a = static_cast<apuntado_thompson*>(g->pistol.get());
    ASSERT_EQ(a->progress, 1.0);
    EXPECT_GT(d->impactos, 0);

    engine::Image iso;
    ASSERT_TRUE(juego.capturar(iso, "ganster_isometrica.png"));
    // The suit stands out from the sand around him.
    const engine::Color arena = pixel(iso, *cam, g->get_global_position() + Vector3(2.0, 0, 2.0));
    EXPECT_GT(diferencia(pixel(iso, *cam, g->get_global_position() + Vector3(0, 1.2, 0)), arena), 0.3);

    EstadoPartida::camara_primera_persona = true;
    juego.avanzar(30);
    ASSERT_TRUE(cam->primera_activa);
    engine::Image primera;
    ASSERT_TRUE(juego.capturar(primera, "ganster_primera_persona.png"));
    // The target is ahead in view and so is the gun.
    EXPECT_TRUE(cam->is_position_in_frustum(d->get_global_position() + Vector3(0, 1, 0)));
    EXPECT_TRUE(cam->is_position_in_frustum(g->get_node<engine::Node3D>("Pistola")->get_global_position()));

    // Back to the isometric view, zoomed in, in the middle of a reload: the
    // support hand at the belt while the old magazine falls.
    EstadoPartida::camara_primera_persona = false;
    cam->iso_size = 5.0;
    // Straight to just before the drop point, so few frames are drawn.
    g->shooting->ammunition = 0;
    juego.avanzar(1);
    cam->azimuth += 1.2;  // from his side, once the view is back
    cam->aplicar();
    g->shooting->reload_remaining = g->shooting->reload_seconds * 0.65;
    juego.avanzar(14);
    ASSERT_GT(g->shooting->reload_remaining, 0.0);
    engine::Image recarga;
    ASSERT_TRUE(juego.capturar(recarga, "ganster_recarga.png"));
    EXPECT_NE(escena->find_child("DescartesRecarga", false), nullptr);

    // Two Thompsons, seen from his side.
    g->shooting->dual = true;
    juego.avanzar(45);
    ASSERT_NE(g->shooting->left_gun.get(), nullptr);
    EXPECT_EQ(a->progress, 1.0);
    engine::Image doble;
    ASSERT_TRUE(juego.capturar(doble, "ganster_dos_thompson.png"));
}

}  // namespace
