/*
 * Fetches the dictionary that recurso_compartido builds from; the empty optional is ruled out
 * before it is dereferenced.
 */
#include "scripts/game/recurso_compartido.h"

#include "engine/resources/resource_loader.h"

engine::Dictionary leer_recurso_datos(std::string_view ruta) {
    std::optional<engine::Variant> datos = engine::ResourceLoader::load(ruta);
    if (!datos || !datos->is_dictionary()) return {};
    return datos->as_dictionary();
}
