/*
 * Turns numbers into screen text without regard to the locale; saldos builds its currency lines by
 * passing each balance through decimal.
 */
#include "scripts/ui/formato_valores.h"

#include <charconv>
#include <cmath>

#include "engine/core/variant.h"

std::string Formato::decimal(double valor) {
    if (std::isnan(valor)) return std::signbit(valor) ? "-nan" : "nan";
    if (std::isinf(valor)) return valor < 0 ? "-inf" : "inf";
    // std::to_chars never looks at the locale. The largest double has 309
    // integer digits.
    char texto[400];
    // Fixed notation needs at most 313 characters here: a sign, 309 digits, the point and two
    // decimals. The buffer therefore can't run out, and 1234.5 gives "1234.50".
    auto resultado = std::to_chars(texto, texto + sizeof(texto), valor, std::chars_format::fixed, 2);
    return std::string(texto, resultado.ptr);
}

std::string Formato::saldos(const engine::Dictionary& divisas, bool incluir_monedas) {
    struct Linea {
        const char* etiqueta;
        const char* clave;
    };
    static constexpr Linea lineas[] = {{"MONEDAS: ", "monedas"},
                                       {"CRISTALES DE ARMA: ", "cristales"},
                                       {"CRISTALES DE PERSONAJE: ", "cristales_personaje"},
                                       {"CRISTALES DE JUEGO: ", "cristales_juego"}};
    std::string texto;
    for (const Linea& linea : lineas) {
        // Compares pointers, not text: linea refers to the array's own element, so just the first
        // entry matches.
        if (!incluir_monedas && linea.clave == lineas[0].clave) continue;
        if (!texto.empty()) texto += '\n';
        texto += linea.etiqueta;
        texto += decimal(divisas.get_real(linea.clave, 0.0));
    }
    return texto;
}
