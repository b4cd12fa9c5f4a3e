#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "scripts/game/catalogo_mejoras.h"

// Game-shop catalog, paid in game crystals; one for every character. It does
// not use the balance profile: its prices grow by a fixed factor per id.
class MejorasJuego : public CatalogoMejoras {
public:
    static constexpr const char* RUTA = "assets/data/mejoras_juego";

    MejorasJuego();
    static MejorasJuego desde_datos(const engine::Dictionary& datos);
    static std::shared_ptr<const MejorasJuego> cargar(std::string_view ruta);

    // Price growth per purchase: 2.0 for "multiplicacion" and "refresco_gratis", else 1.5.
    static double factor_precio(std::string_view id);

    double precio(std::string_view id, int64_t compras) const;
    double mejora(std::string_view id, int64_t compras) const;
    double acumulado(std::string_view id, int64_t compras) const;
    double aplicar(std::string_view id, double valor, double aumento) const;
};
