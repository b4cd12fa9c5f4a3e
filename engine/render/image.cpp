/*
 * Holds an RGBA8 image in one packed byte buffer and converts it to and from colours in the 0 to 1
 * range and encoded image files. Loading runs from file bytes through the stb decoder into
 * from_rgba8, which checks the size before it adopts the buffer. Saving encodes a PNG in memory
 * first and then hands the bytes to the file system. Pixel access relies on the buffer holding
 * exactly width * height * 4 bytes.
 */
#include "engine/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/io/file_system.h"

namespace engine {

namespace {
// The negated test also sends NaN to 0, since every comparison with NaN is false. Values in
// between are rounded, not cut: 0.5 gives 127.5, stored as 128.
uint8_t to_byte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0));
}

// Called by the PNG writer with a piece of output, possibly several times per image, so it appends
// and never overwrites.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

Image::Image(int width, int height, const Color& fill_color) {
    // A size that is zero or negative leaves the default empty image, with both dimensions 0.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    fill(fill_color);
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
    // The cast makes the row product size_t, so a large image does not overflow int. In an image
    // 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0);
}

void Image::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = to_byte(c.r);
    p[1] = to_byte(c.g);
    p[2] = to_byte(c.b);
    p[3] = to_byte(c.a);
}

void Image::fill(const Color& c) {
    const uint8_t px[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
}

Image Image::from_rgba8(int width, int height, std::vector<uint8_t> pixels) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return img;
    img.width_ = width;
    img.height_ = height;
    img.pixels_ = std::move(pixels);
    return img;
}

IoResult Image::load_from_memory(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return IoResult::failure("image data is empty or too large");
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return IoResult::failure(std::string("cannot decode image: ") + stbi_failure_reason());
    // Four channels were requested, so the decoder returns w * h * 4 bytes whatever the file
    // holds. They are copied because stb owns its buffer and must free it.
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    *this = from_rgba8(w, h, std::move(px));
    return IoResult::success();
}

IoResult Image::load(const std::string& path) {
    auto bytes = file_system::read(path);
    if (!bytes) return IoResult::failure("cannot read image file: " + path);
    IoResult r = load_from_memory(*bytes);
    if (!r) r.error += " (" + path + ")";
    return r;
}

std::string Image::encode_png() const {
    std::string out;
    if (is_empty()) return out;
    stbi_write_png_to_func(append_bytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

IoResult Image::save_png(const std::string& path) const {
    if (is_empty()) return IoResult::failure("cannot save an empty image: " + path);
    const std::string png = encode_png();
    if (png.empty()) return IoResult::failure("PNG encoding failed: " + path);
    return file_system::write_atomic(path, png);
}

}  // namespace engine
