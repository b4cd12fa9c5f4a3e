// The developer scene drawn through a real window (Xvfb, or SDL's offscreen
// EGL driver without X): isometric and first-person captures, kept as CI
// artefacts under $JUEGO_TEST_TMP/capturas. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/io/file_system.h"
#include "engine/os/application.h"
#include "engine/render/camera_3d.h"
#include "engine/render/display.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "entorno_vaquero.h"
#include "scenes/characters/registro_escenas_vaquero.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/camera/camara_isometrica.h"
#include "tests/support/gl_window.h"


using engine::Vector3;

namespace {

constexpr int kAncho = 960, kAlto = 540;

double diferencia(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

engine::Color pixel(const engine::Image& img, const engine::Camera3D& cam, const Vector3& mundo) {
    const engine::Vector2 p = cam.unproject_position(mundo);
    const int x = std::clamp(static_cast<int>(p.x), 0, img.get_width() - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, img.get_height() - 1);
    return img.get_pixel(x, y);
}

// The largest colour difference to `ref` among the pixels near the projection of `mundo`.
double contraste_cerca(const engine::Image& img, const engine::Camera3D& cam, const Vector3& mundo,
                       const engine::Color& ref, int radio = 8) {
    const engine::Vector2 p = cam.unproject_position(mundo);
    double mejor = 0.0;
    for (int dy = -radio; dy <= radio; ++dy)
        for (int dx = -radio; dx <= radio; ++dx) {
            const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
            if (x < 0 || y < 0 || x >= img.get_width() || y >= img.get_height()) continue;
            mejor = std::max(mejor, diferencia(img.get_pixel(x, y), ref));
        }
    return mejor;
}

TEST(CapturaVaquero, IsometricAndFirstPersonViews) {
    test::CaptureDisplay gl;
    ServiciosJugador::reiniciar();
    ServiciosJugador::sonido = [](engine::Node*, const std::string&, const Vector3&, double, double) {};
    EstadoPartida::camara_primera_persona = false;

    engine::SceneTree arbol(std::make_unique<engine::Window>());
    auto* ventana = static_cast<engine::Window*>(arbol.get_root());
    auto plataforma = gl.open(arbol, kAncho, kAlto);
    if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();

    registrar_escenas_vaquero();
    ASSERT_TRUE(arbol.change_scene_to_file(escenas::RUTA_PRUEBA_VAQUERO));
    engine::Application app(arbol, std::move(plataforma));
    app.iterate(1.0 / 60.0);
    engine::Node* escena = arbol.get_current_scene();
    ASSERT_NE(escena, nullptr);
    auto* v = escena->get_node<cowboy_humano_base>("Vaquero");
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    auto* diana = escena->get_node<diana_practica>("EnemigoPrueba");
    ASSERT_TRUE(v && cam && diana);
    // Drawn and aimed: a little over a second.
    for (int i = 0; i < 75; ++i) app.iterate(1.0 / 60.0);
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
    ASSERT_TRUE(ventana->capture(iso));
    ASSERT_TRUE(iso.save_png(test::capture_dir() + "/vaquero_isometrica.png"));
    // The figure stands out from the sand around it.
    const engine::Color arena = pixel(iso, *cam, Vector3(2.5, 0, 2.5));
    EXPECT_GT(diferencia(pixel(iso, *cam, v->get_global_position() + Vector3(0, 1.25, 0)), arena), 0.15);
    EXPECT_GT(diferencia(pixel(iso, *cam, v->get_global_position() + Vector3(0, 1.75, 0)), arena), 0.15);

    EstadoPartida::camara_primera_persona = true;
    for (int i = 0; i < 20; ++i) app.iterate(1.0 / 60.0);
    ASSERT_TRUE(cam->primera_activa);
    engine::Image primera;
    ASSERT_TRUE(ventana->capture(primera));
    ASSERT_TRUE(primera.save_png(test::capture_dir() + "/vaquero_primera_persona.png"));
    // The target is ahead in view and the revolver is drawn in front of the eyes.
    EXPECT_TRUE(cam->is_position_in_frustum(objetivos::punto_mira(diana)));
    const Vector3 boca = v->get_node<engine::Node3D>("Pistola/SalidaProyectil")->get_global_position();
    EXPECT_TRUE(cam->is_position_in_frustum(arma));
    const engine::Color fondo = pixel(primera, *cam, Vector3(3.0, 0.0, -6.0));
    EXPECT_GT(contraste_cerca(primera, *cam, (arma + boca) * 0.5, fondo), 0.3);

    EstadoPartida::camara_primera_persona = false;
    engine::SceneRegistry::clear();
    ServiciosJugador::reiniciar();
}

}  // namespace
