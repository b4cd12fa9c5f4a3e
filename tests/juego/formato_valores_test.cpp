#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

#include "engine/core/variant.h"
#include "scripts/ui/formato_valores.h"
#include "tests/support/temp_user_folder.h"

namespace {

struct Caso {
    double valor;
    const char* texto;
};

const Caso casos[] = {
    {3.0, "3.00"},
    {2.5, "2.50"},
    {9e15, "9000000000000000.00"},
    {1e20, "100000000000000000000.00"},
    {-1.234, "-1.23"},
    {0.0, "0.00"},
    // 2.675 is stored just below the midpoint, 0.125 exactly on it (ties to even).
    {2.675, "2.67"},
    {0.125, "0.12"},
    {1.005, "1.00"},
};

void comprobar_casos() {
    for (const Caso& caso : casos) EXPECT_EQ(Formato::decimal(caso.valor), caso.texto) << caso.texto;
}

TEST(Formato, DecimalHasTwoDigitsAndNoExponent) {
    comprobar_casos();
    EXPECT_EQ(Formato::decimal(1e300).find('e'), std::string::npos);
    EXPECT_EQ(Formato::decimal(1e300).size(), 301u + 3u);
}

// A decimal comma in the C and C++ locales changes nothing.
struct ComaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// A C locale with a decimal comma: an installed one, else one compiled for the
// test into its own folder (glibc looks up LOCPATH at every setlocale).
bool poner_locale_con_coma(const std::string& carpeta) {
    const char* nombres[] = {"es_ES.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.utf8", "de_DE.utf8"};
    auto probar = [&] {
        for (const char* nombre : nombres) {
            if (!std::setlocale(LC_NUMERIC, nombre)) continue;
            char prueba[16];
            std::snprintf(prueba, sizeof prueba, "%.1f", 2.5);
            if (std::string(prueba) == "2,5") return true;
        }
        return false;
    };
    if (probar()) return true;
    const std::string orden = "localedef -i es_ES -f UTF-8 '" + carpeta + "/es_ES.UTF-8' >/dev/null 2>&1";
    if (std::system(orden.c_str()) != 0) return false;
    setenv("LOCPATH", carpeta.c_str(), 1);
    const bool puesto = probar();
    unsetenv("LOCPATH");
    return puesto;
}

TEST(Formato, DecimalIgnoresTheLocale) {
    const std::string c_anterior = std::setlocale(LC_ALL, nullptr);
    // The compiled locale lives in a folder of this test's own, gone after it.
    const juego_test::TempFolder carpeta("locale_coma");
    const bool coma_en_c = !carpeta.path().empty() && poner_locale_con_coma(carpeta.path());
    const std::locale anterior = std::locale::global(std::locale(std::locale::classic(), new ComaDecimal));
    comprobar_casos();
    std::locale::global(anterior);
    std::setlocale(LC_ALL, c_anterior.c_str());
    if (!coma_en_c) GTEST_SKIP() << "no decimal-comma C locale could be set; only the C++ locale was changed";
}

TEST(Formato, SaldosListsTheFourCurrenciesInOrder) {
    EXPECT_EQ(Formato::saldos(engine::Dictionary()),
              "MONEDAS: 0.00\nCRISTALES DE ARMA: 0.00\nCRISTALES DE PERSONAJE: 0.00\nCRISTALES DE JUEGO: 0.00");
    const engine::Dictionary divisas{{"cristales_juego", 1.5},
                                     {"monedas", int64_t{5}},
                                     {"cristales", 2.25},
                                     {"cristales_personaje", 0.005}};
    EXPECT_EQ(Formato::saldos(divisas),
              "MONEDAS: 5.00\nCRISTALES DE ARMA: 2.25\nCRISTALES DE PERSONAJE: 0.01\nCRISTALES DE JUEGO: 1.50");
    EXPECT_EQ(Formato::saldos(divisas, false),
              "CRISTALES DE ARMA: 2.25\nCRISTALES DE PERSONAJE: 0.01\nCRISTALES DE JUEGO: 1.50");
}

}  // namespace
