#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/game/catalogo_mejoras.h"

class PerfilBalance;

// Character-shop catalog, paid in character crystals.
class MejorasPersonaje : public CatalogoMejoras {
public:
    static constexpr const char* RUTA = "assets/data/mejoras_personaje";

    // Never drawn as cards; always on sale in the fixed section.
    std::vector<std::string> FIJOS = {"suerte", "esquiva", "defensa", "recuperacion"};
    double reduccion_maxima = 0.5;
    double crecimiento_dano = 0.0;  // 0 or less: the profile's

    explicit MejorasPersonaje(std::shared_ptr<const PerfilBalance> perfil = nullptr);
    static MejorasPersonaje desde_datos(const engine::Dictionary& datos,
                                        std::shared_ptr<const PerfilBalance> perfil = nullptr);
    static std::shared_ptr<const MejorasPersonaje> cargar(std::string_view ruta);

    bool es_fijo(std::string_view id) const;
    // Price growth in percent of an id.
    int64_t porcentaje(std::string_view id) const;

    double precio(std::string_view id, int64_t compras) const;
    double mejora(std::string_view id, int64_t compras) const;
    double acumulado(std::string_view id, int64_t compras) const;
    double aplicar(std::string_view id, double valor, double aumento) const;
    double factor_dano() const;

    const PerfilBalance& perfil() const { return *perfil_; }

private:
    std::shared_ptr<const PerfilBalance> perfil_;
};
