#include "scenes/enemies/titan_asedio.h"

#include "engine/math/vector3.h"
#include "engine/render/label_3d.h"
#include "scenes/enemies/marca_objetivo.h"
#include "scripts/enemies/modelo_titan.h"
#include "scripts/enemies/titan_asedio.h"

namespace escena_titan_asedio {

std::unique_ptr<titan_asedio> crear() {
    auto titan = std::make_unique<titan_asedio>();
    // The developer's status label: kept for the test scenes, hidden in play.
    auto* estado = titan->add_child<engine::Label3D>("Estado");
    estado->hide();
    marca_objetivo::anadir(titan.get())->set_scale(engine::Vector3(2.4, 0.2, 2.4));
    modelo_titan::construir(titan.get());
    return titan;
}

}  // namespace escena_titan_asedio
