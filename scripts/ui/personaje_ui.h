#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine { class Dictionary; }

// Per-character interface sheet. The portrait, theme and HUD adapter are
// package paths; an empty text means the sheet has none.
class PersonajeUI {
public:
    std::string id = "vaquero";
    std::string nombre = "VAQUERO";
    std::string retrato;
    std::string tema;
    std::string adaptador;

    static PersonajeUI desde_datos(const engine::Dictionary& datos);
    // The shared sheet at a package path; null when no sheet is there.
    static std::shared_ptr<const PersonajeUI> cargar(std::string_view ruta);
};
