// The desert at dawn, noon, dusk and night and under full cloud cover,
// through a real window; the PNGs stay under $JUEGO_TEST_TMP/capturas. Without
// a display the test starts its own Xvfb (or SDL's offscreen driver); it skips
// when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/os/application.h"
#include "engine/render/image.h"
#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "scenes/registro_escenas.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/opciones/canales_sonido.h"
#include "tests/support/gl_window.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"
#include "tests/support/xvfb_server.h"

namespace {

using A = AmbienteJuego;
constexpr int kAncho = 1280, kAlto = 720;

struct Media {
    double r = 0, g = 0, b = 0;
    double luz() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
    double saturacion() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// Mean colour of a band of sky between the two HUD corners, above the horizon.
Media cielo(const engine::Image& img, int y0, int y1) {
    Media m;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = 380; x < 900; x += 2) {
            const engine::Color c = img.get_pixel(x, y);
            m.r += c.r;
            m.g += c.g;
            m.b += c.b;
            ++n;
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

TEST(CapturaAmbiente, DesertAtDawnNoonDuskNightAndOvercast) {
    test::DriverLeakPause sin_fugas;
    engine::Package::reset();  // the build's own package
    EstadoPartida::reiniciar();
    PersonajeUI::reiniciar();
    A::reiniciar();
    juego_test::reiniciar_canales_sonido();
    engine::InputMap::reset();
    juego_test::TempUserFolder carpeta;
    test::XvfbServer servidor;
    const char* display = std::getenv("DISPLAY");
    if (!(display && *display) && !std::getenv("SDL_VIDEODRIVER")) (void)servidor.start();
    struct Limpiar {
        ~Limpiar() {
            engine::SceneRegistry::clear();
            EstadoPartida::reiniciar();
            PersonajeUI::reiniciar();
            AmbienteJuego::reiniciar();
            juego_test::reiniciar_canales_sonido();
            engine::Package::reset();
        }
    } limpiar;
    engine::SceneTree arbol(std::make_unique<engine::Window>());
    juego_test::RunningTree en_marcha(arbol);
    auto* ventana = static_cast<engine::Window*>(arbol.get_root());
    std::string error;
    auto plataforma = test::open_test_window(arbol, kAncho, kAlto, error);
    if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << error;

    registrar_escenas();
    EstadoPartida::configurar_personaje("vaquero");
    EstadoPartida::repeticion_muerte = false;
    EstadoPartida::nueva_partida();
    engine::Application app(arbol, std::move(plataforma));
    auto avanzar = [&](int n) {
        for (int i = 0; i < n; ++i) app.iterate(1.0 / 60.0);
    };
    avanzar(20);
    engine::Node* escena = arbol.get_current_scene();
    ASSERT_NE(escena, nullptr);
    auto* hora = escena->get_node<hora_desierto>("CieloOeste/HoraDesierto");
    ASSERT_TRUE(hora && hora->preparado());

    struct Momento {
        const char* nombre;
        int64_t minutos;
        bool nublado;
        Media alto, horizonte;
    };
    Momento momentos[] = {
        {"amanecer", 6 * 60 + 15, false, {}, {}}, {"mediodia", 12 * 60, false, {}, {}},
        {"atardecer", 17 * 60 + 50, false, {}, {}}, {"noche", 23 * 60, false, {}, {}},
        {"nublado", 12 * 60, true, {}, {}},
    };
    for (Momento& m : momentos) {
        A::minutos_manual = m.minutos;
        A::meteorologia = m.nublado ? A::NUBLADO : A::DESPEJADO;
        A::porcentaje_nubes = 100.0;
        A::actualizar();
        // The 4 s cloud glide, skipped: the capture shows where it lands.
        hora->clima->fijar(hora->clima->objetivo);
        hora->actualizar();
        avanzar(3);
        engine::Image img;
        ASSERT_TRUE(ventana->capture(img));
        ASSERT_EQ(img.get_width(), kAncho);
        ASSERT_TRUE(img.save_png(test::capture_dir() + "/ambiente_" + m.nombre + ".png"));
        m.alto = cielo(img, 130, 230);
        m.horizonte = cielo(img, 300, 360);
    }
    const Media& amanecer = momentos[0].horizonte;
    const Media& mediodia = momentos[1].alto;
    const Media& atardecer = momentos[2].horizonte;
    const Media& noche = momentos[3].alto;
    const Media& nublado = momentos[4].alto;
    EXPECT_GT(mediodia.b, mediodia.r + 0.1) << "a blue sky at noon";
    EXPECT_LT(noche.luz(), 0.1) << "a dark night sky";
    EXPECT_GT(mediodia.luz(), noche.luz() + 0.3);
    EXPECT_GT(amanecer.r, amanecer.b) << "a warm horizon at dawn";
    EXPECT_GT(atardecer.r, atardecer.b) << "a warm horizon at dusk";
    EXPECT_LT(nublado.saturacion(), mediodia.saturacion() * 0.5) << "a grey overcast sky";
}

}  // namespace
