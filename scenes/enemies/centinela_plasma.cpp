#include "scenes/enemies/centinela_plasma.h"

#include "scenes/enemies/marca_objetivo.h"
#include "scripts/enemies/centinela_plasma.h"
#include "scripts/enemies/modelo_centinela.h"

namespace escena_centinela_plasma {

std::unique_ptr<centinela_plasma> crear() {
    auto centinela = std::make_unique<centinela_plasma>();
    montar(*centinela);
    return centinela;
}

// Reads hover_height once, so set it before this call. Each call adds a full set of children, so a
// node must be mounted only once; crear has already done it.
void montar(centinela_plasma& c) {
    centinela_plasma* centinela = &c;
    marca_objetivo::anadir(centinela);

    auto* vuelo = centinela->add_child<engine::Node3D>("Vuelo");
    vuelo->set_position(engine::Vector3(0.0, centinela->hover_height, 0.0));
    modelo_centinela::construir(vuelo);
}

}  // namespace escena_centinela_plasma
