/*
 * Assembles the pirate, figure first and weapon second, and hands the detached node to the caller.
 */
#include "scenes/characters/pirata.h"

#include "scripts/characters/generador_figura.h"
#include "scripts/characters/pirata/modelo_pirata.h"
#include "scripts/characters/pirata/pirata.h"

namespace escenas {

std::unique_ptr<pirata> construir_pirata() {
    auto personaje = std::make_unique<pirata>();
    personaje->set_name("Vaquero");
    auto* modelo = personaje->add_child<engine::Node3D>("Modelo");
    generador_figura::construir(modelo, modelo_pirata::definicion());
    // The weapon builder gets the character itself, not `Modelo`, which holds the figure.
    modelo_pirata::construir_trabuco(personaje.get(), "Pistola");
    return personaje;
}

}  // namespace escenas
