#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/variant.h"
#include "engine/math/vector3.h"

// A result dictionary with a fixed layout, refreshed in place every frame or
// sample: each poner writes only a value that differs (a real bit for bit),
// so the dictionary ends as a fresh one would be without a new Variant per key.
namespace valores_en_sitio {

// The dictionary holds exactly these keys, in this order.
inline bool mismas_claves(const engine::Dictionary& d, std::span<const std::string_view> claves) {
    if (d.size() != claves.size()) return false;
    std::size_t i = 0;
    for (const auto& [clave, valor] : d)
        if (clave != claves[i++]) return false;
    return true;
}

inline bool mismos_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

inline void poner(engine::Variant& v, bool x) {
    if (!(v.is_bool() && v.as_bool() == x)) v = engine::Variant(x);
}
inline void poner(engine::Variant& v, int64_t x) {
    if (!(v.is_int() && v.as_int() == x)) v = engine::Variant(x);
}
inline void poner(engine::Variant& v, double x) {
    if (!(v.is_real() && mismos_bits(v.as_real(), x))) v = engine::Variant(x);
}
inline void poner(engine::Variant& v, const std::string& x) {
    const std::string* actual = v.string_ptr();
    if (!(actual && *actual == x)) v = engine::Variant(x);
}
inline void poner(engine::Variant& v, const engine::Vector3& x) {
    const engine::Vector3 actual = v.as_vector3();
    const bool igual = v.type() == engine::Variant::Type::Vector3 && mismos_bits(actual.x, x.x) &&
                       mismos_bits(actual.y, x.y) && mismos_bits(actual.z, x.z);
    if (!igual) v = engine::Variant(x);
}

}  // namespace valores_en_sitio
