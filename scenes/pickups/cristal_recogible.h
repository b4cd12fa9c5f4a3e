#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Node;
}

// The three crystal pickups: a faceted double-pointed crystal in the colour
// of its currency ("cristales" blue, "cristales_personaje" violet,
// "cristales_juego" green), turning in place.
namespace escena_cristal_recogible {

std::unique_ptr<engine::Node> crear(std::string_view divisa);

}  // namespace escena_cristal_recogible
