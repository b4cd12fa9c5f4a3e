#pragma once

#include <memory>

namespace engine {
class Theme;
}
class PaletaUI;

// Turns a palette into an interface theme, in the menu style or the HUD
// style. Never instantiated; the palette is only read and nothing is cached.
//
// Vocabulary the screens rely on: label variations EtiquetaLogo,
// EtiquetaTitulo, EtiquetaNombre, EtiquetaGrande, EtiquetaValor,
// EtiquetaTenue, EtiquetaPequena; button variations BotonMenu, BotonHud,
// BotonPrincipal; PanelGrande (panel container), MarcoRetrato (panel, HUD
// style only); BarraVida, BarraXp (progress bar); and the colours "acento",
// "acento_secundario", "texto", "texto_tenue", "titulo" of the type "Ui".
class ConstructorTema {
public:
    ConstructorTema() = delete;

    static std::shared_ptr<engine::Theme> menu(const PaletaUI& paleta);
    static std::shared_ptr<engine::Theme> hud(const PaletaUI& paleta);
};
