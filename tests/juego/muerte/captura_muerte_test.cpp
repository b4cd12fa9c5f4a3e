// The cowboy's developer scene drawn through a real window (Xvfb, or SDL's
// offscreen EGL driver without X) after the practice target's lethal blow: the
// fallen body, kept as a CI artefact under $JUEGO_TEST_TMP/capturas. Skips
// when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <map>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/render/image.h"
#include "engine/render/skeleton_3d.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/characters/registro_escenas_vaquero.h"
#include "scenes/tests/prueba_vaquero.h"
#include "scripts/camera/camara_isometrica.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/cuerpo_sin_fuerza.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/muerte_vaquero.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/tests/diana_practica.h"
#include "scripts/ui/estado_partida.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/vaquero/prueba_en_ventana.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"


using engine::Vector3;

namespace {

constexpr int kAncho = 960, kAlto = 540;

using juego_test::contraste_cerca;
using juego_test::diferencia;
using juego_test::pixel;

// Sand-coloured pixels: the ground around the figure.
bool es_arena(const engine::Color& c, const engine::Color& arena) { return diferencia(c, arena) < 0.12; }

int clave(const engine::Color& c) {
    return static_cast<int>(c.r * 31) * 1024 + static_cast<int>(c.g * 31) * 32 + static_cast<int>(c.b * 31);
}

// The colour most pixels share (the sand, seen from above), and how many colours there are.
engine::Color color_dominante(const engine::Image& img, std::size_t& colores) {
    std::map<int, std::pair<int, engine::Color>> cuenta;
    for (int y = 0; y < img.get_height(); y += 4)
        for (int x = 0; x < img.get_width(); x += 4) {
            const engine::Color c = img.get_pixel(x, y);
            auto& [n, muestra] = cuenta[clave(c)];
            if (n++ == 0) muestra = c;
        }
    colores = cuenta.size();
    auto mayor = std::max_element(cuenta.begin(), cuenta.end(),
                                  [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    return mayor == cuenta.end() ? engine::Color() : mayor->second.second;
}

// Whether any pixel near the projection of `mundo` stands out from `ref`.
bool destaca_cerca(const engine::Image& img, const engine::Camera3D& cam, const Vector3& mundo,
                   const engine::Color& ref, int radio) {
    return contraste_cerca(img, cam, mundo, ref, radio) > 0.3;
}

Vector3 hueso_mundo(const engine::Skeleton3D& esq, const char* nombre) {
    return esq.get_global_transform().xform(esq.get_bone_global_pose(esq.find_bone(nombre)).origin);
}

TEST(CapturaMuerte, TheFallenCowboyLiesOnTheSand) {
    juego_test::VentanaJuego juego(kAncho, kAlto);
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    juego_test::VentanaJuego::sin_sonido();
    EstadoPartida::camara_primera_persona = false;
    EstadoPartida::combate_activo = true;
    auto* ventana = juego.ventana();
    // The world comes first: the scene's ground collider enters it.
    engine::PhysicsWorld mundo;
    mundo.attach(juego.arbol());

    juego_test::PruebaVaqueroEnVentana prueba;
    ASSERT_TRUE(prueba.abrir(juego));
    auto [v, cam, diana] = prueba;
    engine::Skeleton3D* esq = v->pistol->rig.get();
    ASSERT_NE(esq, nullptr);
    juego.avanzar(75);

    engine::Image de_pie;
    ASSERT_TRUE(ventana->capture(de_pie));
    const Vector3 cabeza_de_pie = hueso_mundo(*esq, "Head");
    const engine::Color arena = pixel(de_pie, *cam, Vector3(2.5, 0, 2.5));
    ASSERT_FALSE(es_arena(pixel(de_pie, *cam, cabeza_de_pie), arena));

    // The target's lethal blow, then the whole death.
    v->receive_contact_damage(v->health + 1.0, diana, "Contacto", diana->get_instance_id(), *diana->get_aim_position());
    int pasos = 0;
    while (!v->death->finished && pasos < 600) {
        juego.avanzar(1);
        ++pasos;
    }
    ASSERT_TRUE(v->death->finished);
    EXPECT_GE(pasos, 168);
    EXPECT_LE(pasos, 252);
    // Zoomed in as far as a player may, so the artefact shows the body.
    cam->size = cam->zoom_minimo + 1.0;
    juego.avanzar(10);

    engine::Image caido;
    ASSERT_TRUE(juego.capturar(caido, "vaquero_caido.png"));

    // Not a blank frame: mostly sand, with the figure's many shades on it.
    std::size_t colores = 0;
    const engine::Color arena_caido = color_dominante(caido, colores);
    EXPECT_GT(colores, 40u);
    EXPECT_TRUE(es_arena(arena_caido, arena));
    // Where the head stood there is sand now; the trunk and head show where the body lies.
    EXPECT_TRUE(es_arena(pixel(caido, *cam, cabeza_de_pie), arena_caido));
    int sobre_cuerpo = 0;
    for (const char* hueso : {"Hips", "Spine", "Chest", "Head"})
        if (!es_arena(pixel(caido, *cam, hueso_mundo(*esq, hueso)), arena_caido)) ++sobre_cuerpo;
    EXPECT_GE(sobre_cuerpo, 3);
    // The dropped revolver lies in view beside him.
    ASSERT_TRUE(v->death->dropped_gun);
    const Vector3 revolver = v->death->dropped_gun->get_global_position();
    EXPECT_TRUE(cam->is_position_in_frustum(revolver));
    EXPECT_TRUE(destaca_cerca(caido, *cam, revolver, arena_caido, 6));
    RecordProperty("pasos_muerte", pasos);

    mundo.detach();
}

}  // namespace
