#pragma once

#include <memory>

class menu_principal;

namespace escenas {

// The main menu with its backdrop, column of buttons, test panel and
// embedded options screen, full-rect.
std::unique_ptr<menu_principal> construir_menu_principal();

// Registers it under its scene path.
void registrar_escena_menu();

}  // namespace escenas
