#include "scripts/environment/posicion_solar.h"

#include <cmath>

#include "engine/core/variant.h"

namespace {

bool numero_en(const engine::Variant& valor, double limite) {
    if (!valor.is_number()) return false;
    const double v = valor.as_real();
    return std::isfinite(v) && v >= -limite && v <= limite;
}

}  // namespace

bool PosicionSolar::coordenadas_validas(const engine::Variant& latitud, const engine::Variant& longitud) {
    return numero_en(latitud, 90.0) && numero_en(longitud, 180.0);
}
