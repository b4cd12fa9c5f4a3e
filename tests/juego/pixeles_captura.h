#pragma once

// Reading a capture: colour distances, the pixel under a world point, and the
// bright (text) pixels inside a rectangle.
#include <algorithm>
#include <cmath>

#include "engine/render/rect2.h"
#include "engine/math/vector3.h"
#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/ui/control.h"

namespace juego_test {

inline double diferencia(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

inline double luminancia(const engine::Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// The pixel `mundo` projects to, clamped to the image.
inline engine::Color pixel(const engine::Image& img, const engine::Camera3D& cam, const engine::Vector3& mundo) {
    const engine::Vector2 p = cam.unproject_position(mundo);
    const int x = std::clamp(static_cast<int>(p.x), 0, img.get_width() - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, img.get_height() - 1);
    return img.get_pixel(x, y);
}

// The largest colour difference to `ref` among the pixels near the projection of `mundo`.
inline double contraste_cerca(const engine::Image& img, const engine::Camera3D& cam, const engine::Vector3& mundo,
                              const engine::Color& ref, int radio = 8) {
    const engine::Vector2 p = cam.unproject_position(mundo);
    double mejor = 0.0;
    for (int dy = -radio; dy <= radio; ++dy)
        for (int dx = -radio; dx <= radio; ++dx) {
            const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
            if (x < 0 || y < 0 || x >= img.get_width() || y >= img.get_height()) continue;
            mejor = std::max(mejor, diferencia(img.get_pixel(x, y), ref));
        }
    return mejor;
}

// Pixels brighter than `umbral` (text) inside a rectangle of the capture.
inline int claros(const engine::Image& img, const engine::Rect2& r, double umbral) {
    const int x0 = std::max(0, static_cast<int>(r.position.x)), y0 = std::max(0, static_cast<int>(r.position.y));
    const int x1 = std::min(img.get_width(), static_cast<int>(r.position.x + r.size.x));
    const int y1 = std::min(img.get_height(), static_cast<int>(r.position.y + r.size.y));
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += luminancia(img.get_pixel(x, y)) > umbral;
    return n;
}
// The same inside a control's rectangle.
inline int claros(const engine::Image& img, const engine::Control* c, double umbral = 0.6) {
    return claros(img, c->get_global_rect(), umbral);
}

}  // namespace juego_test
