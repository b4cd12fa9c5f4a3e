// The pirate's game scene drawn through a real window (Xvfb, or SDL's
// offscreen EGL driver): the pirate with his blunderbuss at the shoulder,
// seen from the isometric camera and from his eyes, in the middle of a reload
// with the ramrod in the barrel, and with two blunderbusses; the HUD over it.
// Kept under $JUEGO_TEST_TMP/capturas. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/pirata/animacion_trabuco_juego.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/characters/pirata/pirata.h"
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

TEST(CapturaPirata, TrabucoEnAmbasVistasYRecargaConSuHud) {
    juego_test::VentanaJuego juego(kAncho, kAlto);
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    juego_test::VentanaJuego::sin_sonido();
    EstadoPartida::camara_primera_persona = false;
    ASSERT_TRUE(juego.escena_de_juego("pirata"));
    juego.avanzar(1);
    auto* escena = dynamic_cast<gestor_partida*>(juego.escena());
    ASSERT_NE(escena, nullptr);
    auto* p = escena->get_node<pirata>("Vaquero");
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    ASSERT_TRUE(p && cam);
    auto* a = static_cast<animacion_trabuco_juego*>(p->pistol.get());
    auto* w = static_cast<disparo_trabuco*>(p->shooting.get());
    // A still target ahead and a little to the right: he raises the gun and fires.
    auto diana = std::make_unique<diana_practica>();
    diana->set_name("DianaCaptura");
    diana->set_position(Vector3(1.0, 0, -3.8));
    auto* d = escena->add_child(std::move(diana));
    const double giro = cam->azimuth;
    cam->size = cam->iso_size = 4.0;
    cam->azimuth = giro + 1.3;  // close, from his right: the profile stance
    cam->aplicar();
    for (int i = 0; i < 240 && w->shots_fired == 0; ++i) juego.avanzar(1);
    ASSERT_GT(w->shots_fired, 0);
    // The shouldered aim, just before the next discharge.
    w->reload_remaining = 0.0;
    w->ammunition = 1;
    w->cooldown = 5.0;
    juego.avanzar(20);
    ASSERT_EQ(a->progress, 1.0);
    engine::Image iso;
    ASSERT_TRUE(juego.capturar(iso, "pirata_isometrica.png"));
    cam->azimuth = giro + 2.4;  // the reload from his front
    cam->aplicar();
    const engine::Color arena = pixel(iso, *cam, p->get_global_position() + Vector3(2.0, 0, 2.0));
    // On the port the shirt front at 1.2 m is as pale as the planks: the
    // brightest contrast down the torso is the figure standing out.
    double contraste = 0.0;
    for (double alto = 0.9; alto < 1.55; alto += 0.15)
        contraste = std::max(contraste, diferencia(pixel(iso, *cam, p->get_global_position() + Vector3(0, alto, 0)), arena));
    EXPECT_GT(contraste, 0.3);

    // Mid-reload, the ramrod in the barrel (70 % of the way through).
    w->cooldown = 0.0;
    w->ammunition = 0;
    w->reload_remaining = w->reload_seconds * 0.3;
    juego.avanzar(3);
    auto* baqueta = p->get_node<engine::MeshInstance3D>("Pistola/BaquetaJuego");
    ASSERT_TRUE(baqueta && baqueta->is_visible());
    engine::Image recarga;
    ASSERT_TRUE(juego.capturar(recarga, "pirata_recarga_isometrica.png"));

    // The same from his eyes: the gun across the chest, the hand on the rod.
    EstadoPartida::camara_primera_persona = true;
    w->reload_remaining = w->reload_seconds * 0.45;
    juego.avanzar(30);
    ASSERT_TRUE(cam->primera_activa);
    ASSERT_GT(w->reload_remaining, 0.0);
    engine::Image primera_recarga;
    ASSERT_TRUE(juego.capturar(primera_recarga, "pirata_recarga_primera_persona.png"));
    // His own first-person arms are the ones shown.
    auto* brazos =
        dynamic_cast<engine::MeshInstance3D*>(p->get_node("Modelo")->find_child("Cuerpo_humano_Brazos_Primera", true));
    ASSERT_NE(brazos, nullptr);
    EXPECT_TRUE(brazos->is_visible());

    // Aimed from his eyes.
    for (int i = 0; i < 240 && w->reload_remaining > 0.0; ++i) juego.avanzar(1);
    w->cooldown = 5.0;
    juego.avanzar(10);
    engine::Image primera;
    ASSERT_TRUE(juego.capturar(primera, "pirata_primera_persona.png"));
    EXPECT_TRUE(cam->is_position_in_frustum(d->get_global_position() + Vector3(0, 1, 0)));
    EXPECT_TRUE(
        cam->is_position_in_frustum(p->get_node<engine::Node3D>("Pistola/SalidaProyectil")->get_global_position()));

    // Two blunderbusses, seen from his right.
    EstadoPartida::camara_primera_persona = false;
    EstadoPartida::compras_arma.set("doble", int64_t{1});
    juego.avanzar(45);
    cam->azimuth = giro + 1.3;
    cam->size = 4.0;
    cam->aplicar();
    juego.avanzar(5);
    ASSERT_NE(w->left_gun.get(), nullptr);
    EXPECT_EQ(a->progress, 1.0) << "two guns raised at the target " << p->target.get() << " " << d;
    engine::Image doble;
    ASSERT_TRUE(juego.capturar(doble, "pirata_dos_trabucos.png"));
    EXPECT_FALSE(brazos->is_visible()) << "the first-person arms hide with the isometric view";
}

}  // namespace
