// The desert at noon in rain, in a storm (a lightning frame and one without),
// in a sand storm, in the heat, in fog and in wind, through a real window;
// the PNGs stay under $JUEGO_TEST_TMP/capturas. Without a display the test
// starts its own Xvfb (or SDL's offscreen driver); it skips when no GL can be had.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/material.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/arena_desierto.h"
#include "scripts/environment/calor_desierto.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/environment/lluvia_desierto.h"
#include "scripts/environment/niebla_desierto.h"
#include "scripts/environment/tormenta_desierto.h"
#include "scripts/environment/transicion_ambiental.h"
#include "scripts/environment/viento_desierto.h"
#include "tests/juego/ambiente/partida_en_ventana.h"
#include "tests/support/gl_window.h"

namespace {

using A = AmbienteJuego;

// Mean luminance and the spread (mean absolute deviation) of the play area,
// between the HUD's top and bottom rows.
struct Zona {
    double luz = 0, contraste = 0, r = 0, b = 0;
};

Zona zona(const engine::Image& img) {
    Zona z;
    int n = 0;
    auto luz = [](const engine::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
    for (int y = 160; y < 600; y += 4)
        for (int x = 200; x < 1080; x += 4) {
            const engine::Color c = img.get_pixel(x, y);
            z.luz += luz(c);
            z.r += c.r;
            z.b += c.b;
            ++n;
        }
    z.luz /= n;
    z.r /= n;
    z.b /= n;
    for (int y = 160; y < 600; y += 4)
        for (int x = 200; x < 1080; x += 4) z.contraste += std::abs(luz(img.get_pixel(x, y)) - z.luz);
    z.contraste /= n;
    return z;
}

TEST(CapturaMeteorologia, DesertInRainStormSandHeatFogAndWind) {
    juego_test::PartidaEnVentana partida;
    if (!partida.abrir()) GTEST_SKIP() << "no OpenGL display here: " << partida.error();
    engine::Node* escena = partida.escena();
    ASSERT_NE(escena, nullptr);
    // The weathers are compared on the same still arena: no robots come in, so
    // none walks into one capture and not another.
    if (engine::Node* oleadas = escena->get_node_or_null("GestorOleadas"))
        oleadas->set_process_mode(engine::ProcessMode::Disabled);
    if (engine::Node* enemigos = escena->get_node_or_null("Enemigos"))
        for (engine::Node* e : enemigos->get_children()) e->queue_free();
    auto* hora = escena->get_node<hora_desierto>("CieloOeste/HoraDesierto");
    auto* lluvia = escena->get_node<lluvia_desierto>("CieloOeste/LluviaDesierto");
    auto* tormenta = escena->get_node<tormenta_desierto>("CieloOeste/TormentaDesierto");
    auto* arena = escena->get_node<arena_desierto>("CieloOeste/ArenaDesierto");
    auto* calor = escena->get_node<calor_desierto>("CieloOeste/CalorDesierto");
    auto* niebla = escena->get_node<niebla_desierto>("CieloOeste/NieblaDesierto");
    ASSERT_TRUE(hora && hora->preparado() && lluvia && tormenta && arena && calor && niebla);
    ASSERT_NE(escena->get_node<viento_desierto>("CieloOeste/VientoDesierto"), nullptr);

    // One weather at a time, its glides skipped: the capture shows where they land.
    auto tiempo = [&](bool* activo, double* porcentaje, double valor) {
        A::reiniciar();
        A::minutos_manual = 12 * 60;
        if (activo) *activo = true;
        if (porcentaje) *porcentaje = valor;
        A::actualizar();
        hora->actualizar();
        tormenta->transicion->fijar(tormenta->transicion->objetivo);
        partida.avanzar(1);
        for (efecto_deslizante* e : {static_cast<efecto_deslizante*>(arena), static_cast<efecto_deslizante*>(calor),
                                     static_cast<efecto_deslizante*>(niebla)})
            e->transicion->fijar(e->transicion->objetivo);
        hora->actualizar();
        hora->clima->fijar(hora->clima->objetivo);
        hora->lluvia->fijar(hora->lluvia->objetivo);
        hora->viento->fijar(hora->viento->objetivo);
        lluvia->humedad = hora->lluvia->objetivo;
        partida.avanzar(40);
    };
    auto captura = [&](const char* nombre) {
        engine::Image img;
        EXPECT_TRUE(partida.ventana()->capture(img));
        EXPECT_TRUE(img.save_png(test::capture_dir() + "/meteorologia_" + nombre + ".png"));
        return zona(img);
    };

    tiempo(nullptr, nullptr, 0.0);
    const Zona despejado = captura("despejado");
    tiempo(&A::lluvia_activa, &A::porcentaje_lluvia, 100.0);
    EXPECT_GT(lluvia->material_suelo->get_shader_parameter("humedad").as_float(), 0.99);
    const Zona con_lluvia = captura("lluvia");
    tiempo(&A::tormenta_activa, &A::porcentaje_tormenta, 80.0);
    const Zona tormenta_sin_rayo = captura("tormenta_sin_rayo");
    // Strikes until one falls in view (the bearing is drawn at random).
    engine::Camera3D* camara = partida.ventana()->get_camera_3d();
    ASSERT_NE(camara, nullptr);
    const engine::Vector3 frente = -camara->get_global_transform().basis.z;
    for (int intento = 0; intento < 200; ++intento) {
        tormenta->siguiente = 0.0;
        partida.avanzar(1);
        const engine::Vector3 rayo = tormenta->relampago->get_global_position() - camara->get_global_position();
        const engine::Vector2 a(rayo.x, rayo.z), b(frente.x, frente.z);
        if (a.normalized().dot(b.normalized()) > 0.9) break;
    }
    partida.avanzar(1);
    ASSERT_GT(tormenta->destello, 0.2);
    const Zona rayo = captura("tormenta");
    tiempo(&A::arena_activa, &A::porcentaje_arena, 100.0);
    const Zona con_arena = captura("arena");
    tiempo(&A::calor_activo, &A::porcentaje_calor, 100.0);
    EXPECT_GT(calor->intensidad, 0.9);
    captura("calor");
    tiempo(&A::niebla_activa, &A::porcentaje_niebla, 100.0);
    const Zona con_niebla = captura("niebla");
    tiempo(&A::viento_activo, &A::porcentaje_viento, 100.0);
    captura("viento");

    EXPECT_LT(con_lluvia.luz, despejado.luz) << "rain dims the day and darkens the sand";
    EXPECT_LT(tormenta_sin_rayo.luz, con_lluvia.luz) << "a storm is darker than rain";
    EXPECT_GT(rayo.luz, tormenta_sin_rayo.luz + 0.01) << "the flash lights the arena";
    EXPECT_GT(con_arena.r - con_arena.b, despejado.r - despejado.b) << "sand tints the view warmer";
    EXPECT_LT(con_niebla.contraste, despejado.contraste) << "fog flattens the view";
}

}  // namespace
