/*
 * Translates a palette into a theme by writing entries into a new Theme that the caller receives.
 * Both public builders run base first, then add labels, buttons and bars; they differ in the label
 * flag, the BotonMenu builder and the extra panels of the HUD. A face starts as a flat box from
 * panel, and con_textura may swap it for a nine-patch with the same margins. A later write to the
 * same name and type replaces the earlier one, so the order of some calls matters.
 */
#include "scripts/ui/constructor_tema.h"

#include <memory>
#include <string_view>

#include "engine/render/font.h"
#include "engine/ui/font_variation.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "scripts/ui/paleta_ui.h"

namespace {

using engine::Color;
using engine::StyleBox;
using engine::StyleBoxFlat;
using engine::Theme;

// As a tint, white leaves the colours of a texture unchanged.
constexpr Color BLANCO{1, 1, 1, 1};

// Replaces the alpha instead of scaling it: a colour with alpha 0.8 and a = 0.35 ends at 0.35, not
// 0.28.
Color con_alfa(const Color& c, double a) { return Color(c.r, c.g, c.b, a); }

// A box of one colour with one border width and radius, anti-aliased, with
// the palette's drop shadow unless its alpha is 0.
std::shared_ptr<StyleBoxFlat> panel(const PaletaUI& p, const Color& fondo, const Color& borde, double ancho,
                                    double radio, double margen_h, double margen_v) {
    auto caja = std::make_shared<StyleBoxFlat>();
    caja->bg_color = fondo;
    caja->border_color = borde;
    caja->set_border_width_all(ancho);
    caja->set_corner_radius_all(radio);
    caja->content_margin = {margen_h, margen_v, margen_h, margen_v};
    caja->anti_aliasing = true;
    if (p.sombra.a > 0.0) {
        caja->shadow_color = p.sombra;
        caja->shadow_size = 3;
        caja->shadow_offset = engine::Vector2(0, 2);
    } else {
        caja->shadow_size = 0;
    }
    return caja;
}

// The nine-patch of a texture in place of the flat box, keeping the flat
// box's content margins so text sits where it would without textures.
std::shared_ptr<StyleBox> con_textura(const PaletaUI& p, std::shared_ptr<StyleBoxFlat> plana,
                                      const std::shared_ptr<engine::Texture2D>& textura, double margen_parche,
                                      const Color& tinte) {
    // The switch and the texture are tested together, so a palette may supply one texture and
    // leave the other null; faces without theirs stay flat.
    if (!p.usar_texturas || !textura) return plana;
    auto caja = std::make_shared<engine::StyleBoxTexture>();
    caja->texture = textura;
    caja->set_texture_margin_all(margen_parche);
    // From here the tint stands in for the flat box's look. Its background, border, radius and
    // shadow are dropped, so changing those colours in a caller's panel call shows only when the
    // face is not textured.
    caja->modulate_color = tinte;
    caja->draw_center = true;
    caja->content_margin = plana->content_margin;
    return caja;
}

// Wraps a face in the small panel texture, used for button faces and ordinary panels. PanelGrande
// calls con_textura itself because it has its own texture and patch margin.
std::shared_ptr<StyleBox> mini(const PaletaUI& p, std::shared_ptr<StyleBoxFlat> plana, const Color& tinte) {
    return con_textura(p, std::move(plana), p.textura_panel_mini, p.margen_textura_mini, tinte);
}

// Never textured: a faint raised face with a bright border and a glow.
std::shared_ptr<StyleBoxFlat> foco(const PaletaUI& p, double margen_h, double margen_v) {
    auto caja = panel(p, con_alfa(p.panel_claro, 0.35), p.borde_brillante, 2, p.radio, margen_h, margen_v);
    // Overrides what panel chose, so the glow appears even with a palette whose drop shadow is
    // off. The shadow offset stays as panel left it.
    caja->shadow_color = con_alfa(p.borde_brillante, 0.35);
    caja->shadow_size = 6;
    return caja;
}

void fuente(Theme& t, std::string_view tipo, const std::shared_ptr<engine::Font>& f, double espaciado = 0.0) {
    // With no font nothing is written, and the type keeps whatever font it inherits. A spacing of
    // zero or less uses the font itself, without a variation around it.
    if (!f) return;
    if (espaciado > 0.0)
        t.set_font("font", tipo, engine::FontVariation::of(f, espaciado));
    else
        t.set_font("font", tipo, f);
}

void etiqueta(Theme& t, std::string_view variacion, const std::shared_ptr<engine::Font>& f, int tamano,
              const Color& color, double espaciado) {
    t.set_type_variation(variacion, "Label");
    fuente(t, variacion, f, espaciado);
    t.set_font_size("font_size", variacion, tamano);
    t.set_color("font_color", variacion, color);
}

// The two flags leave entries out on purpose: a colour that is not written here is looked up
// elsewhere in the theme. Plain buttons get no focus colour, CheckButton gets neither optional
// colour, and the HUD's BotonMenu goes without the disabled one.
void colores_boton(Theme& t, std::string_view tipo, const PaletaUI& p, bool con_foco, bool con_apagado) {
    t.set_color("font_color", tipo, p.texto);
    t.set_color("font_hover_color", tipo, p.titulo);
    if (con_foco) t.set_color("font_focus_color", tipo, p.titulo);
    t.set_color("font_pressed_color", tipo, p.titulo);
    if (con_apagado) t.set_color("font_disabled_color", tipo, p.deshabilitado);
}

// The button faces of the base, with the given margins.
void cajas_boton(Theme& t, std::string_view tipo, const PaletaUI& p, double mh, double mv, double mv_pulsado) {
    const double r = p.radio;
    t.set_stylebox("normal", tipo, mini(p, panel(p, p.panel, p.borde, p.borde_ancho, r, mh, mv), BLANCO));
    t.set_stylebox("hover", tipo, mini(p, panel(p, p.panel_claro, p.borde_brillante, 1, r, mh, mv), p.tinte_boton_hover));
    t.set_stylebox("pressed", tipo,
                   mini(p, panel(p, con_alfa(p.acento, 0.35), p.acento, 2, r, mh, mv_pulsado), p.tinte_boton_pulsado));
    t.set_stylebox("focus", tipo, foco(p, mh, mv));
    t.set_stylebox("disabled", tipo,
                   mini(p, panel(p, con_alfa(p.fondo, 0.4), con_alfa(p.borde, 0.5), 1, r, mh, mv), p.tinte_boton_apagado));
}

void base(Theme& t, const PaletaUI& p) {
    const double m = p.margen;
    const double r = p.radio;
    // The default font is set only when the palette has one, while the default size is written
    // regardless.
    if (p.fuente_texto) t.set_default_font(p.fuente_texto);
    t.default_font_size = p.tamano_texto;

    fuente(t, "Label", p.fuente_texto);
    t.set_font_size("font_size", "Label", p.tamano_texto);
    t.set_color("font_color", "Label", p.texto);

    fuente(t, "Button", p.fuente_titulo);
    t.set_font_size("font_size", "Button", p.tamano_texto);
    colores_boton(t, "Button", p, false, true);

    fuente(t, "CheckButton", p.fuente_texto);
    t.set_font_size("font_size", "CheckButton", p.tamano_texto);
    colores_boton(t, "CheckButton", p, false, false);

    // With a palette margin of 12 this gives 16 at the sides, 12 above and below, and 11 for the
    // pressed face.
    cajas_boton(t, "Button", p, m + 4, m, m - 1);

    // Flat even when textures are on, unlike the plain Panel on the next line; hud later replaces
    // this entry with a textured one.
    t.set_stylebox("panel", "PanelContainer", panel(p, p.panel, p.borde, p.borde_ancho, r, m, m));
    t.set_stylebox("panel", "Panel", mini(p, panel(p, p.panel, p.borde, p.borde_ancho, r, m, m), BLANCO));

    t.set_type_variation("PanelGrande", "PanelContainer");
    const double g = p.margen_contenido_grande;
    // PanelGrande has a box of its own, so the HUD's later change to PanelContainer does not reach
    // it.
    t.set_stylebox("panel", "PanelGrande",
                   con_textura(p, panel(p, p.panel, p.borde, p.borde_ancho, r, g, g), p.textura_panel,
                               p.margen_textura_panel, BLANCO));

    // Ui is a name to file palette colours under rather than a control, so screens can fetch them
    // from the theme without holding the palette.
    t.set_color("acento", "Ui", p.acento);
    t.set_color("acento_secundario", "Ui", p.acento_secundario);
    t.set_color("texto", "Ui", p.texto);
    t.set_color("texto_tenue", "Ui", p.texto_tenue);
    t.set_color("titulo", "Ui", p.titulo);
}

void etiquetas(Theme& t, const PaletaUI& p, bool estilo_hud) {
    // The logo doubles both size and spacing to stay in proportion: a large size of 40 with
    // spacing 3 becomes 80 with spacing 6.
    etiqueta(t, "EtiquetaLogo", p.fuente_destacada, 2 * p.tamano_grande, p.texto, 2 * p.espaciado_destacada);
    etiqueta(t, "EtiquetaTitulo", p.fuente_titulo, p.tamano_titulo, p.titulo, estilo_hud ? 2 : 0);
    // The HUD style shows names as large as titles; the menu style keeps them at text size and
    // sets them apart with the accent colour.
    if (estilo_hud)
        etiqueta(t, "EtiquetaNombre", p.fuente_titulo, p.tamano_titulo, p.titulo, 2);
    else
        etiqueta(t, "EtiquetaNombre", p.fuente_titulo, p.tamano_texto, p.acento, 2);
    etiqueta(t, "EtiquetaGrande", p.fuente_destacada, p.tamano_grande, p.titulo, p.espaciado_destacada);
    etiqueta(t, "EtiquetaValor", p.fuente_titulo, p.tamano_texto, p.texto, 0);
    etiqueta(t, "EtiquetaTenue", p.fuente_texto, p.tamano_pequeno, p.texto_tenue, 0);
    etiqueta(t, "EtiquetaPequena", p.fuente_texto, p.tamano_pequeno, p.texto, 0);
}

// Writes a full set of colours and faces under the variation, with fixed margins in place of the
// palette's.
void boton_compacto(Theme& t, std::string_view variacion, const PaletaUI& p) {
    t.set_type_variation(variacion, "Button");
    fuente(t, variacion, p.fuente_texto);
    t.set_font_size("font_size", variacion, p.tamano_texto);
    colores_boton(t, variacion, p, true, true);
    cajas_boton(t, variacion, p, 10, 6, 5);
}

void botones_compactos(Theme& t, const PaletaUI& p) {
    boton_compacto(t, "BotonHud", p);
    boton_compacto(t, "BotonPrincipal", p);
    // Must follow boton_compacto, which writes a normal face for this variation too and would
    // otherwise replace this one. The other faces stay as boton_compacto made them.
    t.set_stylebox("normal", "BotonPrincipal",
                   mini(p, panel(p, p.panel_claro, p.borde_brillante, 1, p.radio, 16, 10), BLANCO));
}

void barras(Theme& t, const PaletaUI& p) {
    // Track and fill share the radius 8, so their corners match, and take no content margins. The
    // fill goes through panel and therefore also carries the palette's shadow.
    auto barra = [&](std::string_view tipo, const Color& borde, double ancho, const Color& relleno) {
        t.set_stylebox("background", tipo, panel(p, p.barra_fondo, borde, ancho, 8, 0, 0));
        auto lleno = panel(p, relleno, Color(0, 0, 0, 0), 0, 8, 0, 0);
        t.set_stylebox("fill", tipo, lleno);
    };
    // Width 0 and alpha 0 leave the plain bar without a border; the two variations below get a
    // thin one.
    barra("ProgressBar", con_alfa(p.borde, 0), 0, p.acento);
    t.set_type_variation("BarraVida", "ProgressBar");
    barra("BarraVida", con_alfa(p.borde, 0.8), 1, p.vida_relleno);
    t.set_type_variation("BarraXp", "ProgressBar");
    barra("BarraXp", con_alfa(p.borde, 0.8), 1, p.barra_relleno);
    // Set on the base type alone; the variations declared above name it as their base.
    t.set_font_size("font_size", "ProgressBar", p.tamano_pequeno);
    t.set_color("font_color", "ProgressBar", p.texto);
}

void boton_menu_estilo_menu(Theme& t, const PaletaUI& p) {
    const double r = p.radio;
    t.set_type_variation("BotonMenu", "Button");
    fuente(t, "BotonMenu", p.fuente_texto);
    t.set_font_size("font_size", "BotonMenu", p.tamano_titulo);
    t.set_constant("outline_size", "BotonMenu", 0);
    colores_boton(t, "BotonMenu", p, true, true);
    const Color s = p.acento_secundario;
    t.set_stylebox("normal", "BotonMenu", mini(p, panel(p, con_alfa(p.panel, 0.55), p.borde, 1, r, 18, 14), BLANCO));
    t.set_stylebox("hover", "BotonMenu",
                   mini(p, panel(p, con_alfa(p.panel_claro, 0.85), p.borde_brillante, 1, r, 18, 14), p.tinte_boton_hover));
    // The pressed face is a darkened secondary accent: a channel of 0.8 becomes 0.36, at alpha
    // 0.9, inside a border in the full colour.
    t.set_stylebox("pressed", "BotonMenu",
                   mini(p, panel(p, Color(s.r * 0.45, s.g * 0.45, s.b * 0.45, 0.9), s, 2, r, 18, 13),
                        p.tinte_boton_pulsado));
    t.set_stylebox("focus", "BotonMenu", foco(p, 18, 14));
    t.set_stylebox("disabled", "BotonMenu",
                   mini(p, panel(p, con_alfa(p.fondo, 0.35), con_alfa(p.borde, 0.5), 1, r, 18, 14),
                        p.tinte_boton_apagado));
}

// No disabled colour, outline or disabled face of its own: the base button's apply.
void boton_menu_estilo_hud(Theme& t, const PaletaUI& p) {
    const double r = p.radio;
    t.set_type_variation("BotonMenu", "Button");
    fuente(t, "BotonMenu", p.fuente_titulo);
    t.set_font_size("font_size", "BotonMenu", p.tamano_titulo);
    // The last flag is false so that the disabled colour is left to the base button.
    colores_boton(t, "BotonMenu", p, true, false);
    t.set_stylebox("normal", "BotonMenu", mini(p, panel(p, con_alfa(p.panel, 0.7), p.borde, 1, r, 18, 12), BLANCO));
    t.set_stylebox("hover", "BotonMenu",
                   mini(p, panel(p, p.panel_claro, p.borde_brillante, 1, r, 18, 12), p.tinte_boton_hover));
    t.set_stylebox("pressed", "BotonMenu",
                   mini(p, panel(p, con_alfa(p.acento, 0.35), p.acento, 2, r, 18, 11), p.tinte_boton_pulsado));
    t.set_stylebox("focus", "BotonMenu", foco(p, 18, 12));
}

}  // namespace

std::shared_ptr<Theme> ConstructorTema::menu(const PaletaUI& paleta) {
    auto t = std::make_shared<Theme>();
    base(*t, paleta);
    etiquetas(*t, paleta, false);
    boton_menu_estilo_menu(*t, paleta);
    botones_compactos(*t, paleta);
    barras(*t, paleta);
    return t;
}

std::shared_ptr<Theme> ConstructorTema::hud(const PaletaUI& paleta) {
    const PaletaUI& p = paleta;
    auto t = std::make_shared<Theme>();
    base(*t, p);
    etiquetas(*t, p, true);
    // In this style panel containers are textured too.
    for (const char* tipo : {"Panel", "PanelContainer"})
        t->set_stylebox("panel", tipo, mini(p, panel(p, p.panel, p.borde, p.borde_ancho, p.radio, p.margen, p.margen), BLANCO));
    t->set_type_variation("MarcoRetrato", "Panel");
    // Flat on purpose of its large radius: it skips mini, since a nine-patch would drop the
    // rounding of 36 along with the other flat settings.
    t->set_stylebox("panel", "MarcoRetrato", panel(p, p.panel_claro, p.borde_brillante, 2, 36, 2, 2));
    botones_compactos(*t, p);
    boton_menu_estilo_hud(*t, p);
    barras(*t, p);
    return t;
}
