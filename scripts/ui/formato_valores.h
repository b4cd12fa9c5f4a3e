#pragma once

#include <string>

namespace engine { class Dictionary; }

// Every number a screen shows: two decimals, "." as separator, no thousands
// separators and never an exponent, whatever the process locale says.
class Formato {
public:
    Formato() = delete;

    static std::string decimal(double valor);
    // One line per currency, "MONEDAS: " first unless `incluir_monedas` is
    // false; missing keys count as 0. No line feed after the last line.
    static std::string saldos(const engine::Dictionary& divisas, bool incluir_monedas = true);
};
