// The cowboy's game scene through a real window with two revolvers: the cel
// look with its outline and the manga layer, in the isometric and the
// first-person views. Captures kept under $JUEGO_TEST_TMP/capturas. Starts its
// own Xvfb when there is no display; skips when no GL can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/camera_3d.h"
#include "engine/render/canvas_item.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/tests/diana_practica.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/visual/ambientacion_manga.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

using engine::Vector3;

namespace {

constexpr int kAncho = 1280, kAlto = 720;

using juego_test::diferencia;
using juego_test::luminancia;

// Share of the figure's silhouette (its pixels next to the ground colour, in
// the screen box of a vertical segment) that is drawn dark: the outline.
double contorno_oscuro(const engine::Image& img, const engine::Camera3D& cam, const Vector3& pie,
                       const Vector3& cabeza, const engine::Color& suelo) {
    const engine::Vector2 a = cam.unproject_position(pie), b = cam.unproject_position(cabeza);
    const int alto = static_cast<int>(std::fabs(a.y - b.y));
    const int x0 = std::max(1, static_cast<int>(std::min(a.x, b.x)) - alto / 3);
    const int x1 = std::min(img.get_width() - 1, static_cast<int>(std::max(a.x, b.x)) + alto / 3);
    const int y0 = std::max(1, static_cast<int>(std::min(a.y, b.y)));
    const int y1 = std::min(img.get_height() - 1, static_cast<int>(std::max(a.y, b.y)));
    auto es_suelo = [&](int x, int y) { return diferencia(img.get_pixel(x, y), suelo) < 0.18; };
    int borde = 0, oscuro = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (es_suelo(x, y)) continue;
            if (!(es_suelo(x - 1, y) || es_suelo(x + 1, y) || es_suelo(x, y - 1) || es_suelo(x, y + 1))) continue;
            ++borde;
            oscuro += luminancia(img.get_pixel(x, y)) < 0.17;
        }
    return borde > 40 ? static_cast<double>(oscuro) / borde : 0.0;
}

bool en_pantalla(const engine::Camera3D& cam, const Vector3& p) {
    if (!cam.is_position_in_frustum(p)) return false;
    const engine::Vector2 s = cam.unproject_position(p);
    return s.x >= 0 && s.y >= 0 && s.x < kAncho && s.y < kAlto;
}

class CapturaEstilo : public ::testing::Test {};

}  // namespace

TEST_F(CapturaEstilo, TheCelCowboyWithTwoRevolversInBothViews) {
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();

    auto* manga = arbol.get_root()->add_child<ambientacion_manga>();
    EstadoPartida::camara_primera_persona = false;
    juego.nueva_partida("vaquero");
    juego.avanzar(2);
    engine::Node* escena = arbol.get_current_scene();
    ASSERT_NE(escena, nullptr);
    auto* v = escena->get_node<cowboy_humano_base>("Vaquero");
    auto* cam = escena->get_node<camara_isometrica>("CamaraIsometrica");
    ASSERT_TRUE(v && cam);
    v->shooting->dual = true;
    v->shooting_enabled = false;
    // A still target ahead and to the right, so both guns are drawn on it.
    auto diana = std::make_unique<diana_practica>();
    diana->set_name("DianaCaptura");
    diana->set_position(v->get_global_position() + Vector3(1.2, 0, -4.5));
    escena->add_child(std::move(diana));
    juego.avanzar(90);
    ASSERT_EQ(v->pistol->progress, 1.0);
    ASSERT_TRUE(manga->capa) << "a game scene shows the manga layer";
    engine::Node3D* derecha = v->get_node<engine::Node3D>("Pistola");
    engine::Node3D* izquierda = v->shooting->left_gun.get();
    ASSERT_TRUE(izquierda && izquierda->is_visible());

    engine::Image iso;
    ASSERT_TRUE(juego.capturar(iso, "estilo_doble_isometrica.png"));
    const Vector3 pie = v->get_global_position();
    // The outline: most of the figure's silhouette against the sand is a dark line.
    // From the knees up, so the sun's shadow on the sand beside the boots is not counted.
    // The sand right beside the figure on screen (the ground's shading varies across the arena).
    const engine::Vector2 junto = cam->unproject_position(pie + Vector3(-0.7, 1.2, 0.0));
    const engine::Color arena = iso.get_pixel(static_cast<int>(junto.x), static_cast<int>(junto.y));
    EXPECT_GT(contorno_oscuro(iso, *cam, pie + Vector3(0, 0.6, 0), pie + Vector3(0, 1.85, 0), arena), 0.6);
    EXPECT_TRUE(en_pantalla(*cam, derecha->get_global_position()));
    EXPECT_TRUE(en_pantalla(*cam, izquierda->get_global_position()));

    EstadoPartida::camara_primera_persona = true;
    juego.avanzar(20);
    ASSERT_TRUE(cam->primera_activa);
    engine::Image primera;
    ASSERT_TRUE(juego.capturar(primera, "estilo_doble_primera_persona.png"));
    // Both revolvers are held in front of the eyes, one on each side.
    EXPECT_TRUE(en_pantalla(*cam, derecha->get_global_position()));
    EXPECT_TRUE(en_pantalla(*cam, izquierda->get_global_position()));
    const double xd = cam->unproject_position(derecha->get_global_position()).x;
    const double xi = cam->unproject_position(izquierda->get_global_position()).x;
    EXPECT_LT((xd - kAncho / 2.0) * (xi - kAncho / 2.0), 0.0);

    // A reload seen from the eyes: both cylinders out and the spent cases in the air.
    v->shooting->reload_remaining = v->shooting->reload_seconds;
    const int hasta_casquillos = static_cast<int>(v->shooting->reload_seconds * 0.4 * 60);
    juego.avanzar(hasta_casquillos);
    engine::Image recarga;
    ASSERT_TRUE(juego.capturar(recarga, "estilo_doble_recarga.png"));
    engine::Node* descartes = escena->get_node_or_null("DescartesRecarga");
    ASSERT_NE(descartes, nullptr);
    EXPECT_EQ(descartes->get_child_count(), 8);
    EstadoPartida::camara_primera_persona = false;
}
