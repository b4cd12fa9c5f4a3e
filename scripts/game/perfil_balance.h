#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine { class Dictionary; }

// Balance profile: price growth percentages, damage and life growth, the
// identifier every continuation save carries and four save file names.
// Its curves are class-level: they depend on their arguments only.
class PerfilBalance {
public:
    static constexpr const char* RUTA = "assets/data/perfil_balance";

    // Continuation saves in the user data folder.
    static constexpr const char* NORMAL = "partida_principal_balance_v3.json";
    static constexpr const char* NORMAL_ANTERIOR = "partida_principal_v2.json";
    static constexpr const char* PRUEBA = "prueba_fase10_reintentos_v2.json";
    static constexpr const char* DOBLE = "prueba_doble_archivada_v2.json";

    // A running price above this stops the loop with TOPE.
    static constexpr int64_t LIMITE_PRECIO = 1000000000000;
    static constexpr double TOPE = 9000000000000000.0;
    // The growth exponent stops at this many purchases.
    static constexpr int64_t LIMITE_EXPONENTE = 180;

    std::string id = "fase10_dos_horas_reintentos";
    int64_t precio_normal_porcentaje = 105;
    int64_t precio_monedas_porcentaje = 115;
    double crecimiento_dano = 1.2;
    double crecimiento_vida = 1.25;
    double objetivo_segundos_fase10 = 7200.0;  // informational

    // Defaults overridden by every field the data sets with a fitting type.
    static PerfilBalance desde_datos(const engine::Dictionary& datos);
    // Shared instance of a data resource, loaded once per path; the defaults
    // when the resource is missing.
    static std::shared_ptr<const PerfilBalance> cargar(std::string_view ruta);
    // The profile of RUTA.
    static std::shared_ptr<const PerfilBalance> compartido();
    static std::shared_ptr<const PerfilBalance> por_defecto();

    const std::string& identificador() const { return id; }
    int64_t porcentaje_normal() const { return precio_normal_porcentaje; }
    int64_t porcentaje_monedas() const { return precio_monedas_porcentaje; }
    double factor_dano() const { return crecimiento_dano; }
    double factor_vida() const { return crecimiento_vida; }

    // Price after `compras` purchases, each rounding up in whole numbers.
    static double precio(int64_t base, int64_t compras, int64_t porcentaje = 105);
    // Step of the purchase that follows `compras` purchases.
    static double mejora(double base, int64_t compras, double crecimiento);
    // Sum of the first `compras` steps.
    static double acumulado(double base, int64_t compras, double crecimiento);
};
