/*
 * Turns a UTC instant and a place on Earth into a unit vector towards the sun, and reads that
 * place from a JSON reply. The sun's path goes from calendar day to the year's angle, then to
 * declination and solar time, and last to east, up and north. The reply is checked for size,
 * encoding, type and range in turn, and any failure returns an empty dictionary.
 */
#include "scripts/environment/posicion_solar.h"

#include <cmath>

#include "engine/core/json.h"
#include "engine/core/variant.h"
#include "engine/math/math_util.h"

namespace m = engine::math;

namespace {

bool numero_en(const engine::Variant& valor, double limite) {
    if (!valor.is_number()) return false;
    const double v = valor.as_real();
    return std::isfinite(v) && v >= -limite && v <= limite;
}

bool bisiesto(int64_t anio) { return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0; }

// Days from 1970-01-01 to the 1 January of `anio` (proleptic Gregorian).
int64_t dias_hasta_anio(int64_t anio) {
    auto antes = [](int64_t a) { return a * 365 + a / 4 - a / 100 + a / 400; };  // days in years 1..a, a >= 0
    // 1970 gives 0, 1971 gives 365 and 1973 gives 1096, as 1972 is a leap year.
    return antes(anio - 1) - antes(1969);
}

// Floor division for negative instants.
int64_t division_entera(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8_valido(std::string_view texto) {
    std::size_t i = 0;
    const std::size_t n = texto.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t largo = 0;
        uint32_t punto = 0;
        // Starting at C2 rules out the two-byte overlong forms; the check after the loop catches
        // the longer ones.
        if (c >= 0xC2 && c <= 0xDF) {
            largo = 2;
            punto = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            largo = 3;
            punto = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            largo = 4;
            punto = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + largo > n) return false;
        for (std::size_t k = 1; k < largo; ++k) {
            const auto s = static_cast<unsigned char>(texto[i + k]);
            if ((s & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 B1 gives 3, then 3 * 64 + 49 = 0xF1.
            punto = (punto << 6) | (s & 0x3F);
        }
        if ((largo == 3 && punto < 0x800) || (largo == 4 && punto < 0x10000) || punto > 0x10FFFF ||
            (punto >= 0xD800 && punto <= 0xDFFF))
            return false;
        i += largo;
    }
    return true;
}

}  // namespace

bool PosicionSolar::coordenadas_validas(const engine::Variant& latitud, const engine::Variant& longitud) {
    return numero_en(latitud, 90.0) && numero_en(longitud, 180.0);
}

engine::Vector3 PosicionSolar::direccion(int64_t instante_utc, double latitud, double longitud) {
    // Bad coordinates fall back to 0 here because a NaN would spread through to the result.
    if (!std::isfinite(latitud)) latitud = 0.0;
    if (!std::isfinite(longitud)) longitud = 0.0;

    // Calendar year and day of the year from the instant.
    const int64_t dia_absoluto = division_entera(instante_utc, 86400);
    // Floor division keeps this in 0..86399 before 1970 as well: instant -1 is day -1, second
    // 86399.
    const int64_t segundos_dia = instante_utc - dia_absoluto * 86400;
    // A first guess from the 146097 days in 400 Gregorian years; it can miss near New Year, and
    // the two loops then step to the exact year.
    int64_t anio = 1970 + division_entera(dia_absoluto * 400, 146097);
    while (dias_hasta_anio(anio) > dia_absoluto) --anio;
    while (dias_hasta_anio(anio + 1) <= dia_absoluto) ++anio;
    const int64_t dia_del_anio = dia_absoluto - dias_hasta_anio(anio) + 1;
    const double hora = static_cast<double>(segundos_dia / 3600) + static_cast<double>((segundos_dia / 60) % 60) / 60.0 +
                        static_cast<double>(segundos_dia % 60) / 3600.0;

    const double dias_anio = bisiesto(anio) ? 366.0 : 365.0;
    // The year as an angle, 0 at noon UTC on 1 January.
    const double g = m::TAU / dias_anio * (static_cast<double>(dia_del_anio - 1) + (hora - 12.0) / 24.0);
    // Minutes by which solar time runs ahead of mean time, negative when behind.
    const double ecuacion_tiempo = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                             0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
    const double declinacion = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) -
                               0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) -
                               0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
    // Each degree east adds four minutes, so longitude 15 is an hour ahead. The wrap keeps the
    // result within one day.
    const double tiempo_solar = m::fposmod(hora * 60.0 + ecuacion_tiempo + 4.0 * longitud, 1440.0);
    // Solar noon, minute 720, gives 0; six hours later gives 90 degrees, so afternoons are
    // positive.
    const double angulo_horario = m::deg_to_rad(tiempo_solar / 4.0 - 180.0);
    const double fi = m::deg_to_rad(m::clamp(latitud, -90.0, 90.0));

    // The minus puts the afternoon sun in the west.
    const double este = -std::cos(declinacion) * std::sin(angulo_horario);
    const double arriba = std::sin(fi) * std::sin(declinacion) +
                          std::cos(fi) * std::cos(declinacion) * std::cos(angulo_horario);
    const double norte = std::cos(fi) * std::sin(declinacion) -
                         std::sin(fi) * std::cos(declinacion) * std::cos(angulo_horario);
    // World axes are +x east, +y up and -z north, hence the flipped sign. A sun below the horizon
    // has a negative y.
    return engine::Vector3(este, arriba, -norte).normalized();
}

engine::Dictionary PosicionSolar::leer_respuesta(std::string_view cuerpo) {
    // The transfer stops at the same limit; a longer body is no reply of the service.
    if (cuerpo.size() > LIMITE_RESPUESTA || !utf8_valido(cuerpo)) return {};
    const std::optional<engine::Variant> valor = engine::parse_json(cuerpo);
    if (!valor || !valor->is_dictionary()) return {};
    // Refers into `valor`, which must outlive it.
    const engine::Dictionary& objeto = *valor->dictionary_ptr();
    const engine::Variant& exito = objeto.get("success");
    // Only a real boolean true passes; a string or a number is refused.
    if (!exito.is_bool() || !exito.as_bool()) return {};
    const engine::Variant& latitud = objeto.get("latitude");
    const engine::Variant& longitud = objeto.get("longitude");
    if (!coordenadas_validas(latitud, longitud)) return {};
    return {{"latitud", latitud.as_real()}, {"longitud", longitud.as_real()}};
}
