#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.h"

// Typed reads of data resources and saves. A number read as a whole number
// drops its fraction (toward zero, clamped to the 64-bit range); any other
// type gives the fallback.
namespace datos_recurso {

int64_t a_entero(const engine::Variant& valor, int64_t por_defecto = 0);
double a_real(const engine::Variant& valor, double por_defecto = 0.0);
// The same reads, with nothing for a missing or non-number value.
std::optional<int64_t> entero_si_numero(const engine::Variant& valor);
std::optional<double> real_si_numero(const engine::Variant& valor);
// A flag, or a number read as true when not 0; the fallback for anything else.
bool a_bandera(const engine::Variant& valor, bool por_defecto = false);

int64_t entero(const engine::Dictionary& datos, std::string_view clave, int64_t por_defecto);
double real(const engine::Dictionary& datos, std::string_view clave, double por_defecto);
std::string texto(const engine::Dictionary& datos, std::string_view clave, std::string_view por_defecto);
// The dictionary under the key, or the fallback when the key holds no dictionary.
engine::Dictionary diccionario(const engine::Dictionary& datos, std::string_view clave,
                               const engine::Dictionary& por_defecto);
// Lists keep only the elements of the right kind.
std::vector<std::string> textos(const engine::Dictionary& datos, std::string_view clave,
                                const std::vector<std::string>& por_defecto);
std::vector<int64_t> enteros(const engine::Dictionary& datos, std::string_view clave,
                             const std::vector<int64_t>& por_defecto);
std::vector<double> reales(const engine::Dictionary& datos, std::string_view clave,
                           const std::vector<double>& por_defecto);

}  // namespace datos_recurso
