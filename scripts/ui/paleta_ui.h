#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace engine {
class Dictionary;
class Font;
class Texture2D;
}  // namespace engine

// The interface palette: colours, faces and sizes, optional panel textures
// with their tints, and shape values. ConstructorTema turns one into a theme.
class PaletaUI {
public:
    // identity
    std::string id;
    std::string estilo = "hud";
    std::string descripcion;

    // surfaces
    engine::Color fondo{0.04, 0.05, 0.07, 1};
    engine::Color panel{0.05, 0.08, 0.1, 0.92};
    engine::Color panel_claro{0.08, 0.11, 0.14, 0.95};
    engine::Color borde{0.17, 0.23, 0.27, 1};
    engine::Color borde_brillante{0.31, 0.89, 0.94, 1};
    engine::Color sombra{0, 0, 0, 0.45};

    // text
    engine::Color texto{0.93, 0.95, 0.94, 1};
    engine::Color texto_tenue{0.56, 0.64, 0.67, 1};
    engine::Color titulo{1.0, 0.98, 0.92, 1};
    engine::Color deshabilitado{0.35, 0.4, 0.43, 1};

    // accents
    engine::Color acento{0.28, 0.9, 0.95, 1};
    engine::Color acento_secundario{0.55, 0.36, 1.0, 1};
    engine::Color barra_relleno{0.28, 0.9, 0.95, 1};
    engine::Color barra_fondo{0.06, 0.09, 0.11, 1};
    engine::Color vida_relleno{0.55, 0.13, 0.11, 1};

    // typography (null: the toolkit's default face applies)
    std::shared_ptr<engine::Font> fuente_texto;
    std::shared_ptr<engine::Font> fuente_titulo;
    std::shared_ptr<engine::Font> fuente_destacada;
    double espaciado_destacada = 4;
    int tamano_pequeno = 12;
    int tamano_texto = 15;
    int tamano_titulo = 18;
    int tamano_grande = 26;

    // textures (null: flat boxes)
    std::shared_ptr<engine::Texture2D> textura_panel;
    double margen_textura_panel = 36;
    std::shared_ptr<engine::Texture2D> textura_panel_mini;
    double margen_textura_mini = 10;
    std::shared_ptr<engine::Texture2D> textura_fondo;
    bool usar_texturas = true;
    double margen_contenido_grande = 46;
    engine::Color tinte_boton_hover{1.12, 1.12, 1.12, 1};
    engine::Color tinte_boton_pulsado{0.86, 0.82, 1.0, 1};
    engine::Color tinte_boton_apagado{0.55, 0.57, 0.6, 0.9};

    // shape
    double radio = 4;
    double borde_ancho = 1;
    double margen = 10;
    double separacion = 8;

    // Fields missing from the data keep their defaults. Colours are lists of
    // 3 or 4 numbers (or "#rrggbb[aa]"); faces are file names in the system
    // font folder (or package paths); textures are package paths. A face or
    // texture that does not load is left out, with one error line.
    static PaletaUI desde_datos(const engine::Dictionary& datos);
    // The palette resource at a package path; the defaults (and an error
    // line) when it is missing or not a dictionary.
    static PaletaUI cargar(std::string_view ruta);
};
