#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/io_result.h"
#include "engine/math/color.h"

namespace engine {

// RGBA8 pixels, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height, const Color& fill = Color(0, 0, 0, 0));

    int get_width() const { return width_; }
    int get_height() const { return height_; }
    bool is_empty() const { return width_ == 0 || height_ == 0; }

    // Outside the image: transparent black (get) or nothing (set).
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& c);
    void fill(const Color& c);

    const std::vector<uint8_t>& data() const { return pixels_; }
    std::vector<uint8_t>& data() { return pixels_; }

    // Takes ownership of width * height * 4 bytes; a wrong size leaves an empty image.
    static Image from_rgba8(int width, int height, std::vector<uint8_t> pixels);

    // PNG (and the other formats stb reads). On failure the image is left as it was.
    IoResult load(const std::string& path);
    IoResult load_from_memory(const std::string& bytes);
    // PNG, written atomically: the target is untouched when the write fails.
    IoResult save_png(const std::string& path) const;
    std::string encode_png() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
