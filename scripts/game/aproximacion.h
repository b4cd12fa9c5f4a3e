#pragma once

#include <algorithm>
#include <cmath>

// Two reals are approximately equal when they are equal or differ by less than
// the larger of 0.00001 and 0.00001 × |a|. Catalogs use it for a growth of 1;
// shops and bonus cards to tell that one more step changes nothing.
inline bool aproximadamente_igual(double a, double b) {
    if (a == b) return true;
    return std::fabs(a - b) < std::max(0.00001, 0.00001 * std::fabs(a));
}

// Money amounts and rates are snapped to this step, halves rounded upward.
inline constexpr double PASO_DIVISA = 0.00000001;
inline double ajustar_paso_divisa(double valor) {
    // By the exact factor 1e8 both ways, so k steps give the double nearest k / 1e8.
    const double pasos = valor * 100000000.0;
    if (!std::isfinite(pasos)) return valor;
    return std::floor(pasos + 0.5) / 100000000.0;
}
