#pragma once

#include <algorithm>
#include <cmath>

#include "engine/render/image.h"

namespace enemigos_test {

// Pixels of a rectangle around the screen point that differ from the
// dominant colour of that rectangle's border: the robot standing out.
inline int destacados(const engine::Image& img, int cx, int cy, int r) {
    const engine::Color borde = img.get_pixel(std::max(0, cx - r), std::max(0, cy - r));
    int n = 0;
    for (int y = std::max(0, cy - r); y < std::min(img.get_height(), cy + r); ++y)
        for (int x = std::max(0, cx - r); x < std::min(img.get_width(), cx + r); ++x) {
            const engine::Color c = img.get_pixel(x, y);
            if (std::fabs(c.r - borde.r) + std::fabs(c.g - borde.g) + std::fabs(c.b - borde.b) > 0.25) ++n;
        }
    return n;
}

}  // namespace enemigos_test
