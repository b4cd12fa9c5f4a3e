// The gangster on the street crossing and the pirate on the port at noon and
// at night, through a real window, with their HUD; the PNGs stay under
// $JUEGO_TEST_TMP/capturas. Also prints the frame's draw calls and walk time.
// Without a display it starts its own Xvfb; it skips when no GL can be had.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/pixeles_captura.h"
#include "tests/juego/ventana_juego.h"
#include "tests/support/gl_window.h"

namespace {

using A = AmbienteJuego;
constexpr int kAncho = 1280, kAlto = 720;

double luz_media(const engine::Image& img, int y0, int y1) {
    double suma = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 3)
        for (int x = 0; x < kAncho; x += 3) {
            const engine::Color c = img.get_pixel(x, y);
            suma += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            ++n;
        }
    return suma / n;
}

class CapturaNiveles : public ::testing::TestWithParam<const char*> {};

TEST_P(CapturaNiveles, SuNivelAMediodiaYDeNoche) {
    const std::string personaje = GetParam();
    juego_test::VentanaJuego juego;
    if (!juego.abrir()) GTEST_SKIP() << "no OpenGL display here: " << juego.error();
    engine::SceneTree& arbol = juego.arbol();
    auto* ventana = juego.ventana();

    juego.nueva_partida(personaje);
    juego.avanzar(20);
    engine::Node* escena = arbol.get_current_scene();
    ASSERT_NE(escena, nullptr);
    auto* hora = escena->get_node<hora_desierto>("CieloOeste/HoraDesierto");
    ASSERT_TRUE(hora && hora->preparado());
    // Let the first wave come in, so the shots show enemies on the level.
    juego.avanzar(60 * 6);

    struct Momento {
        const char* nombre;
        int64_t minutos;
        double luz = 0;
    };
    Momento momentos[] = {{"mediodia", 12 * 60}, {"noche", 23 * 60}};
    for (Momento& m : momentos) {
        A::minutos_manual = m.minutos;
        A::meteorologia = A::DESPEJADO;
        A::actualizar();
        hora->clima->fijar(hora->clima->objetivo);
        hora->actualizar();
        for (const bool primera : {false, true}) {
            EstadoPartida::camara_primera_persona = primera;
            juego.avanzar(30);
            engine::Image img;
            ASSERT_TRUE(ventana->capture(img));
            const std::string vista = primera ? "primera_persona" : "isometrica";
            ASSERT_TRUE(img.save_png(test::capture_dir() + "/nivel_" + personaje + "_" + m.nombre + "_" + vista + ".png"));
            if (!primera) m.luz = luz_media(img, 200, kAlto);
            const auto& stats = ventana->get_render_stats();
            std::printf("[ nivel ] %s %s %s: %d draw calls, %lld primitives, scene walk %.2f ms\n", personaje.c_str(),
                        m.nombre, vista.c_str(), stats.draw_calls, static_cast<long long>(stats.primitives),
                        stats.scene_walk_ms);
        }
    }
    EXPECT_GT(momentos[0].luz, momentos[1].luz + 0.08) << "night darkens the level";
}

INSTANTIATE_TEST_SUITE_P(Personajes, CapturaNiveles, ::testing::Values("ganster", "pirata"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
