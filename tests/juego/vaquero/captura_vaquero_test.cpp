// The developer scene drawn through a real window (Xvfb, or SDL's offscreen
// EGL driver without X): isometric and first-person captures, kept as CI
// artefacts under $JUEGO_TEST_TMP/capturas. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "entorno_vaquero.h"
#include "scenes/characters/registro_escenas_vaquero.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/camera/camara_isometrica.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/vaquero/prueba_en_ventana.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"


using engine::Vector3;

namespace {

using juego_test::contraste_cerca;
using juego_test::diferencia;
using juego_test::pixel;

TEST(CapturaVaquero, IsometricAndFirstPersonViews) {
    juego_test::VentanaJuego juego(960, 540);
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    juego_test::VentanaJuego::sin_sonido();
    EstadoPartida::camara_primera_persona = false;

    juego_test::PruebaVaqueroEnVentana prueba;
    ASSERT_TRUE(prueba.abrir(juego));
    auto [v, cam, diana] = prueba;
    // Drawn and aimed: a little over a second.
    juego.avanzar(75);
    ASSERT_EQ(v->pistol->progress, 1.0);

    // The revolver sits in the gun hand and the cowboy faces the target.
    engine::Skeleton3D* esq = v->pistol->rig.get();
    const Vector3 mano = esq->get_global_transform().xform(
        esq->get_bone_global_pose(esq->find_bone("Hand.R")).origin);
    const Vector3 arma = v->get_node<engine::Node3D>("Pistola")->get_global_position();
    EXPECT_LT(arma.distance_to(mano), 0.12);
    const Vector3 hacia = (diana->get_global_position() - v->get_global_position()).normalized();
    EXPECT_GT((-v->get_global_basis().z).normalized().dot(hacia), 0.99);

    engine::Image iso;
    ASSERT_TRUE(juego.capturar(iso, "vaquero_isometrica.png"));
    // The figure stands out from the sand around it.
    const engine::Color arena = pixel(iso, *cam, Vector3(2.5, 0, 2.5));
    EXPECT_GT(diferencia(pixel(iso, *cam, v->get_global_position() + Vector3(0, 1.25, 0)), arena), 0.15);
    EXPECT_GT(diferencia(pixel(iso, *cam, v->get_global_position() + Vector3(0, 1.75, 0)), arena), 0.15);

    EstadoPartida::camara_primera_persona = true;
    juego.avanzar(20);
    ASSERT_TRUE(cam->primera_activa);
    engine::Image primera;
    ASSERT_TRUE(juego.capturar(primera, "vaquero_primera_persona.png"));
    // The target is ahead in view and the revolver is drawn in front of the eyes.
    EXPECT_TRUE(cam->is_position_in_frustum(objetivos::punto_mira(diana)));
    const Vector3 boca = v->get_node<engine::Node3D>("Pistola/SalidaProyectil")->get_global_position();
    EXPECT_TRUE(cam->is_position_in_frustum(arma));
    const engine::Color fondo = pixel(primera, *cam, Vector3(3.0, 0.0, -6.0));
    EXPECT_GT(contraste_cerca(primera, *cam, (arma + boca) * 0.5, fondo), 0.3);
}

}  // namespace
