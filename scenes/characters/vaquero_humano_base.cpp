/*
 * Assembles the cowboy from the shared figure generator and his own model definition, then adds
 * the revolver; the caller owns the finished node.
 */
#include "scenes/characters/vaquero_humano_base.h"

#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/generador_figura.h"
#include "scripts/characters/modelo_vaquero.h"

namespace escenas {

std::unique_ptr<cowboy_humano_base> construir_vaquero_humano_base() {
    auto vaquero = std::make_unique<cowboy_humano_base>();
    vaquero->set_name("Vaquero");
    generador_figura::construir(vaquero.get(), modelo_vaquero::definicion());
    modelo_vaquero::construir_revolver(vaquero.get(), "Pistola");
    return vaquero;
}

}  // namespace escenas
