#pragma once

#include <string>

namespace engine {
class Button;
class Control;
class Label;
class VBoxContainer;
}  // namespace engine

// The pieces the game's screens are built from: centred labels and buttons
// that the menus, the HUD panels and the screens between phases share.
namespace bloques_pantalla {

// A centred label that lets clicks through and wraps at its column's width.
engine::Label* etiqueta(engine::Control* padre, const std::string& nombre, const char* variacion,
                        std::string texto = {});

// A centred one-line label that lets clicks through; with `ancho` > 0 it
// wraps at that fixed width instead of widening its column.
engine::Label* etiqueta_linea(engine::Control* padre, const std::string& nombre, const char* variacion,
                              std::string texto = {}, double ancho = 0);

// A button that takes focus, centred in its column and at least `ancho` wide.
engine::Button* boton(engine::Control* padre, const std::string& nombre, std::string texto,
                      const char* variacion = "BotonMenu", double ancho = 360);

// Centro/Panel/Columna: a large framed column in the middle of `padre`.
engine::VBoxContainer* columna_central(engine::Control* padre, int separacion);

// `raiz` over the whole screen on a dark backdrop ("Fondo"), with the
// framed column of columna_central in the middle.
engine::VBoxContainer* pantalla(engine::Control* raiz, int separacion);

}  // namespace bloques_pantalla
