#pragma once

#include <cstdint>
#include <string>

#include "engine/math/color.h"

namespace engine {
class CanvasLayer;
class Node;
}  // namespace engine

// The short banners across the top of the screen: the luck banner after a
// multiplied purchase or card, and the dodge banner. Each one is its own
// interface layer under the scene graph's root, so it outlives a screen
// change, and frees itself when its 2.4 s animation ends.
class EfectoSuerte {
public:
    EfectoSuerte() = delete;

    static constexpr int CAPA = 120;
    static constexpr const char* GRUPO_ESQUIVA = "aviso_esquiva";
    static constexpr const char* TEXTO_SUERTE = "✦ ¡SUERTE! BONO MULTIPLICADO ×%d ✦\nSolo en esta adquisición";
    static constexpr const char* TEXTO_ESQUIVA = "¡ESQUIVADO!\nAtaque evitado";
    static constexpr engine::Color COLOR_SUERTE{1.0, 0.83, 0.3};
    static constexpr engine::Color COLOR_ESQUIVA{0.4, 0.9, 1.0};
    static constexpr engine::Color COLOR_CONTORNO{0.1, 0.04, 0.0};
    static constexpr double Y_INICIAL = 70.0;
    static constexpr double Y_FINAL = 45.0;
    static constexpr double ALTO = 90.0;
    static constexpr int TAMANO_FUENTE = 26;
    static constexpr int TAMANO_CONTORNO = 7;

    // The luck banner with `factor`; nothing for a factor of 1 or less or a
    // `contexto` outside the scene graph.
    static engine::CanvasLayer* mostrar(engine::Node* contexto, int64_t factor);
    // The dodge banner; nothing while one still shows.
    static engine::CanvasLayer* mostrar_esquiva(engine::Node* contexto);
    // Builds and animates one banner; null when `contexto` is outside the graph.
    static engine::CanvasLayer* mostrar_aviso(engine::Node* contexto, const std::string& texto,
                                              const engine::Color& color, bool esquiva = false);
};
