#include "scenes/enemies/dron_interceptor.h"

#include "scenes/enemies/marca_objetivo.h"
#include "scripts/enemies/dron_interceptor.h"
#include "scripts/enemies/modelo_dron.h"

namespace escena_dron_interceptor {

// The returned ring is rescaled from 1.0 to 0.6, taking its outer radius from 0.62 to 0.372. The
// body is placed at the hover_height the constructor left.
std::unique_ptr<dron_interceptor> crear() {
    auto dron = std::make_unique<dron_interceptor>();
    marca_objetivo::anadir(dron.get())->set_scale(engine::Vector3(0.6, 0.2, 0.6));
    auto* vuelo = dron->add_child<engine::Node3D>("Vuelo");
    vuelo->set_position(engine::Vector3(0.0, dron->hover_height, 0.0));
    modelo_dron::construir(vuelo);
    return dron;
}

}  // namespace escena_dron_interceptor
