// The desert at dawn, noon, dusk and night and under full cloud cover,
// through a real window; the PNGs stay under $JUEGO_TEST_TMP/capturas. Without
// a display the test starts its own Xvfb (or SDL's offscreen driver); it skips
// when no GL can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/image.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/environment/clima_desierto.h"
#include "scripts/environment/hora_desierto.h"
#include "tests/juego/ambiente/partida_en_ventana.h"
#include "tests/support/gl_window.h"

namespace {

using A = AmbienteJuego;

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
    juego_test::PartidaEnVentana partida;
    if (!partida.abrir()) GTEST_SKIP() << "no OpenGL display here: " << partida.error();
    engine::Node* escena = partida.escena();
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
        partida.avanzar(3);
        engine::Image img;
        ASSERT_TRUE(partida.ventana()->capture(img));
        ASSERT_EQ(img.get_width(), juego_test::PartidaEnVentana::ANCHO);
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
