/*
 * Reads character sheets from data resources and shares them by path, so repeated cargar calls for
 * one path return the same object until reiniciar empties the table.
 */
#include "scripts/ui/personaje_ui.h"

#include <map>
#include <optional>

#include "engine/core/variant.h"
#include "engine/resources/resource_loader.h"
#include "scripts/game/datos_recurso.h"

namespace {

// The shared sheets, by path (a missing sheet is remembered as null).
std::map<std::string, std::shared_ptr<const PersonajeUI>, std::less<>>& fichas() {
    static std::map<std::string, std::shared_ptr<const PersonajeUI>, std::less<>> compartidas;
    return compartidas;
}

}  // namespace

// Each field's default is passed as the fallback for its key.
PersonajeUI PersonajeUI::desde_datos(const engine::Dictionary& datos) {
    PersonajeUI ficha;
    ficha.id = datos_recurso::texto(datos, "id", ficha.id);
    ficha.nombre = datos_recurso::texto(datos, "nombre", ficha.nombre);
    ficha.retrato = datos_recurso::texto(datos, "retrato", ficha.retrato);
    ficha.tema = datos_recurso::texto(datos, "tema", ficha.tema);
    ficha.adaptador = datos_recurso::texto(datos, "adaptador", ficha.adaptador);
    return ficha;
}

std::shared_ptr<const PersonajeUI> PersonajeUI::cargar(std::string_view ruta) {
    auto encontrada = fichas().find(ruta);
    if (encontrada != fichas().end()) return encontrada->second;
    std::shared_ptr<const PersonajeUI> ficha;
    if (engine::ResourceLoader::exists(ruta)) {
        std::optional<engine::Variant> datos = engine::ResourceLoader::load(ruta);
        if (datos && datos->is_dictionary()) ficha = std::make_shared<const PersonajeUI>(desde_datos(datos->as_dictionary()));
    }
    // Failures are stored too, so a path that gave null stays null, without another load attempt,
    // until reiniciar.
    fichas().emplace(std::string(ruta), ficha);
    return ficha;
}

// Sheets still held by callers live on through their shared pointers; later cargar calls build new
// ones.
void PersonajeUI::reiniciar() { fichas().clear(); }
