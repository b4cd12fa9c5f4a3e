#include "scenes/enemies/robot_asalto.h"

#include "engine/render/label_3d.h"
#include "scenes/enemies/marca_objetivo.h"
#include "scripts/enemies/modelo_robot_asalto.h"
#include "scripts/enemies/robot_asalto.h"

namespace escena_robot_asalto {

std::unique_ptr<robot_asalto> crear() {
    auto robot = std::make_unique<robot_asalto>();
    // The developer's status label: kept for the test scenes, hidden in play.
    auto* estado = robot->add_child<engine::Label3D>("Estado");
    estado->hide();
    marca_objetivo::anadir(robot.get());
    modelo_robot_asalto::construir(robot.get());
    return robot;
}

}  // namespace escena_robot_asalto
