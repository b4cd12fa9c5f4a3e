// The luck and dodge banners drawn through a real window (Xvfb, or SDL's
// offscreen EGL driver without X), kept as artefacts under
// $JUEGO_TEST_TMP/capturas. Skips when no GL can be had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/io/file_system.h"
#include "engine/os/application.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/color_rect.h"
#include "scripts/ui/efecto_suerte.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int kAncho = 960, kAlto = 540;

// Pixels in the rows y0..y1 close to `color`.
int pixeles_de(const engine::Image& img, const engine::Color& color, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1 && y < img.get_height(); ++y)
        for (int x = 0; x < img.get_width(); ++x) {
            const engine::Color p = img.get_pixel(x, y);
            if (std::fabs(p.r - color.r) + std::fabs(p.g - color.g) + std::fabs(p.b - color.b) < 0.12) ++n;
        }
    return n;
}

TEST(CapturaAvisos, LuckAndDodgeBannersAreReadableAtTheTop) {
    test::CaptureDisplay gl;
    engine::SceneTree arbol(std::make_unique<engine::Window>());
    auto* ventana = static_cast<engine::Window*>(arbol.get_root());
    auto plataforma = gl.open(arbol, kAncho, kAlto);
    if (!plataforma) GTEST_SKIP() << "no OpenGL display here: " << gl.error();
    engine::Application app(arbol, std::move(plataforma));

    // A grey screen stands for whatever the banner is shown over.
    auto* fondo = arbol.get_root()->add_child<engine::ColorRect>("Fondo");
    fondo->set_color(engine::Color(0.18, 0.2, 0.24));
    fondo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);

    ASSERT_NE(EfectoSuerte::mostrar(fondo, 3), nullptr);
    for (int i = 0; i < 40; ++i) app.iterate(1.0 / 60.0);
    engine::Image suerte;
    ASSERT_TRUE(ventana->capture(suerte));
    ASSERT_TRUE(suerte.save_png(test::capture_dir() + "/aviso_suerte.png"));
    // Gold text with its dark outline in the band 45..135, nothing of it lower down.
    EXPECT_GT(pixeles_de(suerte, EfectoSuerte::COLOR_SUERTE, 45, 135), 400);
    EXPECT_GT(pixeles_de(suerte, EfectoSuerte::COLOR_CONTORNO, 45, 135), 400);
    EXPECT_EQ(pixeles_de(suerte, EfectoSuerte::COLOR_SUERTE, 160, kAlto), 0);

    for (int i = 0; i < 150; ++i) app.iterate(1.0 / 60.0);
    ASSERT_NE(EfectoSuerte::mostrar_esquiva(fondo), nullptr);
    for (int i = 0; i < 40; ++i) app.iterate(1.0 / 60.0);
    engine::Image esquiva;
    ASSERT_TRUE(ventana->capture(esquiva));
    ASSERT_TRUE(esquiva.save_png(test::capture_dir() + "/aviso_esquiva.png"));
    EXPECT_GT(pixeles_de(esquiva, EfectoSuerte::COLOR_ESQUIVA, 45, 135), 300);
    EXPECT_EQ(pixeles_de(esquiva, EfectoSuerte::COLOR_SUERTE, 0, kAlto), 0);
}

}  // namespace
