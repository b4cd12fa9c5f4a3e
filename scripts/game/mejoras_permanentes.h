#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

class PerfilBalance;

// Coin-upgrade catalog. Its steps grow without the exponent stop or the cap of
// the profile curves; it offers no `aplicar`.
class MejorasPermanentes {
public:
    static constexpr const char* RUTA = "assets/data/mejoras_permanentes";

    engine::Dictionary nombres;            // id → display name
    engine::Dictionary precios_iniciales;  // id → base price (whole number)
    engine::Dictionary mejoras_iniciales;  // id → first step
    double crecimiento_mejora = 1.2;
    engine::Dictionary crecimientos;       // id → growth overriding crecimiento_mejora
    std::string ruta;

    explicit MejorasPermanentes(std::shared_ptr<const PerfilBalance> perfil = nullptr);
    static MejorasPermanentes desde_datos(const engine::Dictionary& datos,
                                          std::shared_ptr<const PerfilBalance> perfil = nullptr);
    static std::shared_ptr<const MejorasPermanentes> cargar(std::string_view ruta);

    bool tiene(std::string_view id) const { return nombres.has(id); }
    double factor_mejora(std::string_view id) const;
    int64_t precio(std::string_view id, int64_t compras) const;
    double mejora(std::string_view id, int64_t compras) const;
    double acumulado(std::string_view id, int64_t compras) const;

    const PerfilBalance& perfil() const { return *perfil_; }

private:
    double primera_mejora(std::string_view id) const;

    std::shared_ptr<const PerfilBalance> perfil_;
};
