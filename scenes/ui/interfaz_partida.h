#pragma once

#include <memory>

class controlador_partida;
class menu_pausa;
class menu_resultado;
class seleccion_bonos;

namespace escenas {

// The game scene's interface layer "Interfaz" (a direct child of the match
// root): the enemy health bars, the HUD, the debug panel Ayuda and the card,
// pause and result panels, all hidden but the HUD.
std::unique_ptr<controlador_partida> construir_interfaz_partida();

// Each panel with its whole control tree, full-rect.
std::unique_ptr<seleccion_bonos> construir_seleccion_bonos();
std::unique_ptr<menu_pausa> construir_menu_pausa();
std::unique_ptr<menu_resultado> construir_menu_resultado();

}  // namespace escenas
