#include "scenes/enemies/robot_blindado.h"

#include "engine/math/vector3.h"
#include "scenes/enemies/marca_objetivo.h"
#include "scripts/enemies/modelo_robot_blindado.h"
#include "scripts/enemies/robot_blindado.h"

namespace escena_robot_blindado {

// The ring comes back at the common scale of 1.0 and is widened to 1.3, giving an outer radius of
// 0.806 instead of 0.62; its height scale stays 0.2.
std::unique_ptr<robot_blindado> crear() {
    auto robot = std::make_unique<robot_blindado>();
    // A broad robot: a wider ring.
    marca_objetivo::anadir(robot.get())->set_scale(engine::Vector3(1.3, 0.2, 1.3));
    modelo_robot_blindado::construir(robot.get());
    return robot;
}

}  // namespace escena_robot_blindado
