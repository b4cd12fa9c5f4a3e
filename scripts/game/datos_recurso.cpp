/*
 * Converts loosely typed Variant values to C++ types, giving the caller's fallback on a mismatch
 * without reporting it. The readers by key fetch the value and then convert it or test its type.
 * The whole-number readers all go through a_entero and so share its truncation and clamping. The
 * list readers use the fallback when the key holds no array, and otherwise filter the elements.
 */
#include "scripts/game/datos_recurso.h"

#include <cmath>
#include <limits>

namespace datos_recurso {

// The type is tested first, so the 0 passed on is left for a real NaN, which yields 0 and not an
// empty optional.
std::optional<int64_t> entero_si_numero(const engine::Variant& valor) {
    if (!valor.is_number()) return std::nullopt;
    return a_entero(valor, 0);
}

std::optional<double> real_si_numero(const engine::Variant& valor) {
    if (!valor.is_number()) return std::nullopt;
    return valor.as_real(0.0);
}

int64_t a_entero(const engine::Variant& valor, int64_t por_defecto) {
    // Integers return before the detour through double, which could not hold values beyond 2^53
    // exactly.
    if (valor.is_int()) return valor.as_int();
    if (!valor.is_real()) return por_defecto;
    double r = std::trunc(valor.as_real());
    // Must come before the range tests: NaN fails both comparisons and would reach the cast, which
    // is undefined for it.
    if (std::isnan(r)) return por_defecto;
    // Converting a double outside the 64-bit range is undefined; clamp first.
    if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

double a_real(const engine::Variant& valor, double por_defecto) {
    return valor.is_number() ? valor.as_real(por_defecto) : por_defecto;
}

bool a_bandera(const engine::Variant& valor, bool por_defecto) {
    if (valor.is_bool()) return valor.as_bool();
    // A NaN differs from 0 and reads as true.
    if (valor.is_number()) return valor.as_real() != 0.0;
    return por_defecto;
}

int64_t entero(const engine::Dictionary& datos, std::string_view clave, int64_t por_defecto) {
    return a_entero(datos.get(clave), por_defecto);
}

double real(const engine::Dictionary& datos, std::string_view clave, double por_defecto) {
    return a_real(datos.get(clave), por_defecto);
}

std::string texto(const engine::Dictionary& datos, std::string_view clave, std::string_view por_defecto) {
    const engine::Variant& valor = datos.get(clave);
    return valor.is_string() ? valor.as_string() : std::string(por_defecto);
}

engine::Dictionary diccionario(const engine::Dictionary& datos, std::string_view clave,
                               const engine::Dictionary& por_defecto) {
    const engine::Variant& valor = datos.get(clave);
    return valor.is_dictionary() ? valor.as_dictionary() : por_defecto;
}

std::vector<std::string> textos(const engine::Dictionary& datos, std::string_view clave,
                                const std::vector<std::string>& por_defecto) {
    const engine::Array* lista = datos.get(clave).array_ptr();
    // The fallback is for a missing list only; a list without usable elements gives an empty
    // result.
    if (!lista) return por_defecto;
    std::vector<std::string> resultado;
    for (const engine::Variant& elemento : *lista)
        if (elemento.is_string()) resultado.push_back(elemento.as_string());
    return resultado;
}

std::vector<int64_t> enteros(const engine::Dictionary& datos, std::string_view clave,
                             const std::vector<int64_t>& por_defecto) {
    const engine::Array* lista = datos.get(clave).array_ptr();
    if (!lista) return por_defecto;
    std::vector<int64_t> resultado;
    // Dropped elements close the gap: [1, "x", 3] gives {1, 3}, so positions may differ from those
    // in the data.
    for (const engine::Variant& elemento : *lista)
        if (elemento.is_number()) resultado.push_back(a_entero(elemento));
    return resultado;
}

std::vector<double> reales(const engine::Dictionary& datos, std::string_view clave,
                           const std::vector<double>& por_defecto) {
    const engine::Array* lista = datos.get(clave).array_ptr();
    if (!lista) return por_defecto;
    std::vector<double> resultado;
    // Values pass unchanged, including infinities and NaN, so a caller that needs finite numbers
    // has to test them.
    for (const engine::Variant& elemento : *lista)
        if (elemento.is_number()) resultado.push_back(elemento.as_real());
    return resultado;
}

}  // namespace datos_recurso
