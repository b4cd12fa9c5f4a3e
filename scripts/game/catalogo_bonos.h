#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine { class Dictionary; }

// One card of the level-up bonus catalog. `valores` holds the card's step at
// each rarity index, as many as the catalog has rarities.
struct BonoCatalogo {
    std::string id;
    std::string nombre;
    std::string unidad;
    std::string requiere;  // empty: no condition on the weapon
    std::vector<double> valores;
};

// The level-up bonus catalog: rarity names and colours by rarity index, and the
// cards in the order availability walks them. Built with the shipped defaults.
class CatalogoBonos {
public:
    static constexpr const char* RUTA = "assets/data/bonos_experiencia";

    std::vector<std::string> rarezas;
    std::vector<engine::Color> colores;
    std::vector<BonoCatalogo> bonos;

    CatalogoBonos();

    int64_t cuantas_rarezas() const { return static_cast<int64_t>(rarezas.size()); }
    // Null for an id the catalog does not hold.
    const BonoCatalogo* por_id(std::string_view id) const;

    // Reads a catalog. Problems are reported in `errores` and never leave a
    // list shorter than the rarities: bad rarity names or colours fall back to
    // the defaults, and a card is left out when its steps do not match the
    // rarities or are not finite numbers of at least 0, or it has no id or
    // repeats one.
    static CatalogoBonos desde_datos(const engine::Dictionary& datos, std::vector<std::string>* errores = nullptr);
    // Shared instance of a package resource; its problems are logged once.
    static std::shared_ptr<const CatalogoBonos> cargar(std::string_view ruta);
};
