/*
 * Tests images and the viewport's scaling without a graphics device. Images travel through a PNG
 * file and back, and failing input must yield false or an empty image. The viewport tests run on
 * the null backend, which counts frames but has no pixels to capture, and work out how a base size
 * maps onto windows of other shapes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/file_system.h"
#include "engine/render/image.h"
#include "engine/render/viewport.h"
#include "tests/support/temp_user_folder.h"

using namespace engine;

namespace {

// A folder of this test process's own, gone when it ends.
std::string temp_dir() {
    // Built on the first call and removed at process exit, so tests that run in one process share
    // the folder and need different file names.
    static const juego_test::TempFolder folder("render_image");
    return folder.path();
}

TEST(Image, PngRoundTripKeepsPixels) {
    Image img(3, 2, Color(0, 0, 0, 1));
    img.set_pixel(0, 0, Color(1, 0, 0, 1));
    img.set_pixel(2, 1, Color(0, 0.5, 1, 0.5));
    const std::string path = temp_dir() + "/ronda.png";
    ASSERT_TRUE(img.save_png(path));
    Image back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.get_width(), 3);
    EXPECT_EQ(back.get_height(), 2);
    EXPECT_EQ(back.data(), img.data());
}

TEST(Image, BadInputFailsAndLeavesTheImageAsItWas) {
    Image img(1, 1, Color(1, 1, 1, 1));
    EXPECT_FALSE(img.load(temp_dir() + "/no_existe.png"));
    EXPECT_FALSE(img.load_from_memory("not a png at all"));
    EXPECT_EQ(img.get_width(), 1);
    EXPECT_FALSE(Image().save_png(temp_dir() + "/vacia.png"));
    // A 2×2 RGBA image needs 2 * 2 * 4 = 16 bytes; with 3 the result is an empty image.
    EXPECT_EQ(Image::from_rgba8(2, 2, std::vector<uint8_t>(3)).get_width(), 0);
    EXPECT_EQ(img.get_pixel(5, 5), Color(0, 0, 0, 0));
}

TEST(Viewport, NullBackendDrawsNothingAndCaptureFails) {
    Viewport vp;
    EXPECT_TRUE(vp.is_headless());
    EXPECT_EQ(vp.get_adapter_name(), "null");
    vp.draw_frame(0.5);
    EXPECT_EQ(vp.get_render_stats().frames_drawn, 1u);
    EXPECT_DOUBLE_EQ(vp.get_shader_time(), 0.5);
    Image out;
    EXPECT_FALSE(vp.capture(out));
    EXPECT_FALSE(vp.save_capture_png(temp_dir() + "/nada.png"));
}

TEST(Viewport, ContentScalingToABaseSize) {
    Viewport vp;
    vp.set_size(Vector2(1920, 1080));
    vp.set_content_scale_size(Vector2(1280, 720));
    // 1920 / 1280 and 1080 / 720 are both 1.5.
    EXPECT_DOUBLE_EQ(vp.get_content_scale_factor(), 1.5);
    EXPECT_EQ(vp.get_visible_rect().size, Vector2(1280, 720));
    // A wider window shows more canvas with the expand aspect ...
    vp.set_size(Vector2(2000, 720));
    // The height allows a factor of 720 / 720 = 1, so the extra width becomes 2000 canvas units.
    EXPECT_EQ(vp.get_visible_rect().size, Vector2(2000, 720));
    // ... and keeps the base size with bars when asked.
    vp.set_content_scale_aspect(ContentScaleAspect::Keep);
    EXPECT_EQ(vp.get_visible_rect().size, Vector2(1280, 720));
    // The spare 2000 - 1280 = 720 pixels are split into two bars of 360, and both conversions
    // below shift by that offset.
    EXPECT_EQ(vp.get_content_offset(), Vector2(360, 0));
    EXPECT_EQ(vp.window_to_canvas(Vector2(360, 0)), Vector2(0, 0));
    EXPECT_EQ(vp.canvas_to_window(Vector2(1280, 720)), Vector2(1640, 720));
}

}  // namespace
