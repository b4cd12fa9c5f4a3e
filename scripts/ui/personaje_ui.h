#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Dictionary;
class Texture2D;
class Theme;
}  // namespace engine
class adaptador_personaje;

// Per-character interface sheet. The portrait, theme and HUD adapter are
// package paths (the adapter's is a script path of the class registry); an
// empty text means the sheet has none.
//
// A theme resource is a data resource {"paleta": <palette path>,
// "estilo": "menu" | "hud"}; the sheet builds it once, on first use.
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
    // Forgets the shared sheets (tests).
    static void reiniciar();

    // The portrait picture; null without one or when it does not load.
    std::shared_ptr<engine::Texture2D> textura_retrato() const;
    // The character's theme; null without one or when it does not load (the
    // screens then keep the toolkit's default look). Shared: do not change it.
    std::shared_ptr<engine::Theme> tema_ui() const;
    // A new adapter from the class registry; null without one.
    std::unique_ptr<adaptador_personaje> crear_adaptador() const;

private:
    // Loaded on first use (everything runs on the main loop).
    mutable bool retrato_cargado_ = false;
    mutable std::shared_ptr<engine::Texture2D> textura_retrato_;
    mutable bool tema_cargado_ = false;
    mutable std::shared_ptr<engine::Theme> tema_ui_;
};
