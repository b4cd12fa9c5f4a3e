#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/game/enemigo_config.h"

namespace engine { class Dictionary; }

// The enemy kinds a scene may spawn. Empty slots may occur in the list.
class CatalogoEnemigos {
public:
    static constexpr const char* RUTA = "assets/data/catalogo_enemigos";

    std::vector<std::optional<EnemigoConfig>> enemigos;

    // The first non-empty entry with that id, or null.
    const EnemigoConfig* por_id(std::string_view id) const;
    // 0 without an entry.
    int64_t xp_base(std::string_view id) const;
    // Ids of the entries without a scene, in list order.
    std::vector<std::string> reservados() const;

    // {"enemigos": [entry or null, ...]}; each problem is appended to `errores`.
    static CatalogoEnemigos desde_datos(const engine::Dictionary& datos, std::vector<std::string>* errores = nullptr);
    // Shared instance of a package resource; its problems are logged once.
    static std::shared_ptr<const CatalogoEnemigos> cargar(std::string_view ruta);
};
