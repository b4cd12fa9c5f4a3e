#pragma once

#include "engine/math/vector2.h"

namespace engine {

// Axis-aligned rectangle: position is the top-left corner (y down on the canvas).
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr Rect2() = default;
    constexpr Rect2(const Vector2& p, const Vector2& s) : position(p), size(s) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

    constexpr Vector2 get_end() const { return position + size; }
    constexpr Vector2 get_center() const { return position + size * 0.5; }
    constexpr bool has_point(const Vector2& p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // `other` lies whole inside this rect.
    constexpr bool encloses(const Rect2& other) const {
        return other.position.x >= position.x && other.position.y >= position.y &&
               other.position.x + other.size.x <= position.x + size.x &&
               other.position.y + other.size.y <= position.y + size.y;
    }
    // The two share some area (touching edges do not count).
    constexpr bool intersects(const Rect2& other) const {
        return other.position.x < position.x + size.x && position.x < other.position.x + other.size.x &&
               other.position.y < position.y + size.y && position.y < other.position.y + other.size.y;
    }
    constexpr Rect2 grow(double by) const { return {position - Vector2(by, by), size + Vector2(by, by) * 2.0}; }
    constexpr bool operator==(const Rect2&) const = default;
};

}  // namespace engine
