// What a sheet names, loaded on first use: the portrait, the theme and the
// HUD adapter. Apart from the sheet itself so the run state builds without
// the interface toolkit.
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/resources/resource_loader.h"
#include "engine/scene/script_registry.h"
#include "engine/ui/theme.h"
#include "scripts/ui/adaptador_personaje.h"
#include "scripts/ui/constructor_tema.h"
#include "scripts/ui/paleta_ui.h"
#include "scripts/ui/personaje_ui.h"

namespace {

// A theme resource: the palette it is made of and the style.
std::shared_ptr<engine::Theme> cargar_tema(const std::string& ruta) {
    std::optional<engine::Variant> datos = engine::ResourceLoader::load(ruta);
    if (!datos || !datos->is_dictionary()) {
        engine::log_error("Tema de interfaz no válido: " + ruta);
        return nullptr;
    }
    const engine::Dictionary& tema = *datos->dictionary_ptr();
    const std::string ruta_paleta = tema.get_string("paleta");
    const PaletaUI paleta = ruta_paleta.empty() ? PaletaUI() : PaletaUI::cargar(ruta_paleta);
    const std::string estilo = tema.get_string("estilo", "hud");
    if (estilo == "menu") return ConstructorTema::menu(paleta);
    if (estilo != "hud") engine::log_error("Estilo de tema desconocido en " + ruta + ": " + estilo);
    return ConstructorTema::hud(paleta);
}

}  // namespace

std::shared_ptr<engine::Texture2D> PersonajeUI::textura_retrato() const {
    if (!retrato_cargado_) {
        retrato_cargado_ = true;
        if (!retrato.empty()) {
            std::string error;
            textura_retrato_ = engine::Texture2D::load(retrato, &error);
            if (!textura_retrato_) engine::log_error("No se pudo cargar el retrato " + retrato + ": " + error);
        }
    }
    return textura_retrato_;
}

std::shared_ptr<engine::Theme> PersonajeUI::tema_ui() const {
    if (!tema_cargado_) {
        tema_cargado_ = true;
        if (!tema.empty()) tema_ui_ = cargar_tema(tema);
    }
    return tema_ui_;
}

std::unique_ptr<adaptador_personaje> PersonajeUI::crear_adaptador() const {
    if (adaptador.empty()) return nullptr;
    return engine::ScriptRegistry::create_as<adaptador_personaje>(adaptador);
}
