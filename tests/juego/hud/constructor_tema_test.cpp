/*
 * Checks the themes that ConstructorTema builds from a PaletaUI in its two styles, menu and hud.
 * The tests fill a palette, build one or both themes and read the entries back by name and type.
 * Many expected colours are taken from the same palette, so they test which field feeds which
 * entry, while sizes and margins are written out and pin the numbers themselves. Other tests take
 * something away from the palette, such as faces, spacing, shadow or textures, and check what the
 * theme falls back to. No test depends on another, as each builds its own palette and themes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/font_variation.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "scripts/ui/constructor_tema.h"
#include "scripts/ui/paleta_ui.h"

using engine::Color;
using engine::StyleBoxFlat;
using engine::StyleBoxTexture;
using engine::Theme;

namespace {

// A default palette has no faces, and without them the theme has no font entries to check. The
// same face fills the three fields, so these tests cannot tell which of them a label used.
PaletaUI paleta_con_fuentes() {
    PaletaUI p;
    p.fuente_texto = engine::Font::get_default();
    p.fuente_titulo = engine::Font::get_default();
    p.fuente_destacada = engine::Font::get_default();
    return p;
}

// The picture itself does not matter: having a texture at all is what turns flat boxes into
// textured ones. Each call makes a new object, so two textures from here can be told apart by
// pointer.
std::shared_ptr<engine::Texture2D> textura_blanca() {
    return engine::Texture2D::create(engine::Image(32, 32, Color(1, 1, 1, 1)));
}

// Gives null when the entry holds another kind of box, so the tests also use the result as a check
// that a box is flat rather than textured.
std::shared_ptr<StyleBoxFlat> plana(const Theme& t, const char* nombre, const char* tipo) {
    return std::dynamic_pointer_cast<StyleBoxFlat>(t.get_stylebox(nombre, tipo));
}

// Compared channel by channel with a tiny tolerance, since some colours are the result of
// arithmetic and a failure should show which channel is off.
void espera_color(const Color& real, const Color& esperado) {
    EXPECT_NEAR(real.r, esperado.r, 1e-9);
    EXPECT_NEAR(real.g, esperado.g, 1e-9);
    EXPECT_NEAR(real.b, esperado.b, 1e-9);
    EXPECT_NEAR(real.a, esperado.a, 1e-9);
}

// Expected font size and glyph spacing of one label variation, with a column for each style.
struct FilaEtiqueta {
    const char* variacion;
    int tamano_menu, tamano_hud;
    double espaciado_menu, espaciado_hud;
};

}  // namespace

TEST(ConstructorTema, EtiquetasConLaPaletaPorDefecto) {
    const PaletaUI p = paleta_con_fuentes();
    const auto menu = ConstructorTema::menu(p);
    const auto hud = ConstructorTema::hud(p);
    // The styles part in two places: EtiquetaTitulo has spacing 0 in the menu and 2 in the HUD,
    // and EtiquetaNombre has size 15 against 18.
    const FilaEtiqueta filas[] = {
        {"EtiquetaLogo", 52, 52, 8, 8},   {"EtiquetaTitulo", 18, 18, 0, 2}, {"EtiquetaNombre", 15, 18, 2, 2},
        {"EtiquetaGrande", 26, 26, 4, 4}, {"EtiquetaValor", 15, 15, 0, 0},  {"EtiquetaTenue", 12, 12, 0, 0},
        {"EtiquetaPequena", 12, 12, 0, 0},
    };
    for (const FilaEtiqueta& f : filas) {
        SCOPED_TRACE(f.variacion);
        for (const auto& [tema, tamano, espaciado] :
             {std::tuple{menu, f.tamano_menu, f.espaciado_menu}, std::tuple{hud, f.tamano_hud, f.espaciado_hud}}) {
            EXPECT_EQ(tema->get_type_variation_base(f.variacion), "Label");
            EXPECT_EQ(tema->get_font_size("font_size", f.variacion), tamano);
            // Stops the test here if the font is missing, because the next line reads through the
            // pointer.
            ASSERT_TRUE(tema->has_font("font", f.variacion));
            EXPECT_DOUBLE_EQ(tema->get_font("font", f.variacion)->spacing_glyph, espaciado);
        }
    }
    // The name label takes a different palette field in each style: the accent in the menu, the
    // title colour in the HUD.
    espera_color(menu->get_color("font_color", "EtiquetaNombre"), p.acento);
    espera_color(hud->get_color("font_color", "EtiquetaNombre"), p.titulo);
    espera_color(hud->get_color("font_color", "EtiquetaTenue"), p.texto_tenue);
}

TEST(ConstructorTema, VariacionesYColoresDeUi) {
    const PaletaUI p;
    for (const auto& tema : {ConstructorTema::menu(p), ConstructorTema::hud(p)}) {
        for (const char* boton : {"BotonMenu", "BotonHud", "BotonPrincipal"})
            EXPECT_EQ(tema->get_type_variation_base(boton), "Button") << boton;
        EXPECT_EQ(tema->get_type_variation_base("PanelGrande"), "PanelContainer");
        EXPECT_EQ(tema->get_type_variation_base("BarraVida"), "ProgressBar");
        EXPECT_EQ(tema->get_type_variation_base("BarraXp"), "ProgressBar");
        // Under the type Ui the theme repeats palette colours by their field names, so interface
        // code can ask the theme for them without holding the palette.
        espera_color(tema->get_color("acento", "Ui"), p.acento);
        espera_color(tema->get_color("acento_secundario", "Ui"), p.acento_secundario);
        espera_color(tema->get_color("texto", "Ui"), p.texto);
        espera_color(tema->get_color("texto_tenue", "Ui"), p.texto_tenue);
        espera_color(tema->get_color("titulo", "Ui"), p.titulo);
        // The three fills come from three separate fields, so the life bar, the experience bar and
        // a plain bar can be coloured independently.
        espera_color(plana(*tema, "fill", "BarraVida")->bg_color, p.vida_relleno);
        espera_color(plana(*tema, "fill", "BarraXp")->bg_color, p.barra_relleno);
        espera_color(plana(*tema, "fill", "ProgressBar")->bg_color, p.acento);
        EXPECT_DOUBLE_EQ(plana(*tema, "background", "BarraVida")->corner_radius[0], 8);
        EXPECT_DOUBLE_EQ(plana(*tema, "background", "BarraVida")->get_margin(engine::SIDE_LEFT), 0);
    }
    // The portrait frame belongs to the HUD style; for a variation the theme does not know, the
    // base is an empty string.
    EXPECT_EQ(ConstructorTema::hud(p)->get_type_variation_base("MarcoRetrato"), "Panel");
    EXPECT_EQ(ConstructorTema::menu(p)->get_type_variation_base("MarcoRetrato"), "");
}

TEST(ConstructorTema, SinFuentesNoHayEntradasDeFuente) {
    const PaletaUI p;  // no faces
    const auto tema = ConstructorTema::hud(p);
    EXPECT_FALSE(tema->has_default_font());
    // The default size is set even when there is no default font, so text keeps its size with
    // whatever face is used instead.
    EXPECT_EQ(tema->default_font_size, 15);
    for (const char* tipo : {"Label", "Button", "EtiquetaLogo", "EtiquetaGrande", "BotonMenu"})
        EXPECT_FALSE(tema->has_font("font", tipo)) << tipo;
}

TEST(ConstructorTema, SinEspaciadoLaFuenteDestacadaQuedaIgual) {
    PaletaUI p = paleta_con_fuentes();
    // With the default spacing these two labels get 8 and 4, as in the table of the first test.
    // Zero must leave the font entry in place and only take the spacing away.
    p.espaciado_destacada = 0;
    const auto tema = ConstructorTema::menu(p);
    for (const char* variacion : {"EtiquetaLogo", "EtiquetaGrande"}) {
        const auto fuente = tema->get_font("font", variacion);
        ASSERT_TRUE(fuente) << variacion;
        // Compares pointers: the entry wraps the palette's own face, not a copy of it.
        EXPECT_EQ(fuente->base_font, p.fuente_destacada);
        EXPECT_DOUBLE_EQ(fuente->spacing_glyph, 0.0);
    }
}

TEST(ConstructorTema, SombraTransparenteQuitaSombrasPeroNoElBrilloDelFoco) {
    PaletaUI p;
    // An alpha of zero is what switches shadows off; there is no separate flag.
    p.sombra = Color(0, 0, 0, 0);
    const auto tema = ConstructorTema::hud(p);
    for (const char* estado : {"normal", "hover", "pressed", "disabled"})
        EXPECT_DOUBLE_EQ(plana(*tema, estado, "Button")->shadow_size, 0) << estado;
    // The focus glow is drawn with the box's shadow fields, so it has to survive a transparent
    // shadow. It then keeps size 6, takes the bright border colour at alpha 0.35 and sits centred
    // at offset (0, 0).
    const auto foco = plana(*tema, "focus", "Button");
    ASSERT_TRUE(foco);
    EXPECT_DOUBLE_EQ(foco->shadow_size, 6);
    EXPECT_EQ(foco->shadow_offset, engine::Vector2(0, 0));
    espera_color(foco->shadow_color, Color(p.borde_brillante.r, p.borde_brillante.g, p.borde_brillante.b, 0.35));

    // For contrast, the default palette gives the normal button a shadow of size 3 moved down by
    // 2, and the focus glow moves down with it.
    const auto con_sombra = ConstructorTema::hud(PaletaUI());
    EXPECT_DOUBLE_EQ(plana(*con_sombra, "normal", "Button")->shadow_size, 3);
    EXPECT_EQ(plana(*con_sombra, "normal", "Button")->shadow_offset, engine::Vector2(0, 2));
    EXPECT_EQ(plana(*con_sombra, "focus", "Button")->shadow_offset, engine::Vector2(0, 2));
}

TEST(ConstructorTema, BotonMenuPulsadoEnEstiloMenu) {
    const auto tema = ConstructorTema::menu(PaletaUI());
    const auto pulsado = plana(*tema, "pressed", "BotonMenu");
    ASSERT_TRUE(pulsado);
    // Written out instead of computed from the palette, so a change to the default colours or to
    // the way the pressed shade is derived fails here.
    espera_color(pulsado->bg_color, Color(0.2475, 0.162, 0.45, 0.9));
    EXPECT_DOUBLE_EQ(pulsado->border_width[0], 2);
    EXPECT_DOUBLE_EQ(pulsado->get_margin(engine::SIDE_LEFT), 18);
    EXPECT_DOUBLE_EQ(pulsado->get_margin(engine::SIDE_TOP), 13);
    EXPECT_EQ(tema->get_constant("outline_size", "BotonMenu"), 0);
    EXPECT_TRUE(tema->has_color("font_disabled_color", "BotonMenu"));
    // The HUD style leaves the disabled look to the base button.
    const auto hud = ConstructorTema::hud(PaletaUI());
    // The base Button does have a disabled box in this style, as the shadow test reads it. These
    // lookups are false because they report entries set on BotonMenu itself, not inherited ones.
    EXPECT_FALSE(hud->has_color("font_disabled_color", "BotonMenu"));
    EXPECT_FALSE(hud->has_stylebox("disabled", "BotonMenu"));
    EXPECT_DOUBLE_EQ(hud->get_stylebox("pressed", "BotonMenu")->get_margin(engine::SIDE_TOP), 11);
}

TEST(ConstructorTema, TexturasConservanLosMargenesDeLasCajasPlanas) {
    PaletaUI p;
    p.textura_panel = textura_blanca();
    p.textura_panel_mini = textura_blanca();
    // Copied after the textures are set, so the two palettes differ in the flag alone and the flat
    // boxes below are due to it and not to a missing texture.
    PaletaUI sin = p;
    sin.usar_texturas = false;
    const auto con_texturas = ConstructorTema::hud(p);
    const auto planas = ConstructorTema::hud(sin);
    struct Caso {
        const char* nombre;
        const char* tipo;
    };
    for (const Caso& c : {Caso{"normal", "Button"}, Caso{"pressed", "BotonHud"}, Caso{"normal", "BotonPrincipal"},
                          Caso{"panel", "PanelGrande"}, Caso{"panel", "Panel"}, Caso{"hover", "BotonMenu"}}) {
        SCOPED_TRACE(std::string(c.tipo) + "/" + c.nombre);
        const auto texturada = std::dynamic_pointer_cast<StyleBoxTexture>(con_texturas->get_stylebox(c.nombre, c.tipo));
        const auto lisa = plana(*planas, c.nombre, c.tipo);
        ASSERT_TRUE(texturada);
        ASSERT_TRUE(lisa);
        // The four sides must match, so that turning textures on or off never shifts or resizes
        // what is inside a button or panel.
        for (int lado = 0; lado < 4; ++lado)
            EXPECT_DOUBLE_EQ(texturada->get_margin(engine::Side(lado)), lisa->get_margin(engine::Side(lado)));
    }
    // The pressed state is told apart by a tint over the texture.
    const auto pulsado = std::dynamic_pointer_cast<StyleBoxTexture>(con_texturas->get_stylebox("pressed", "Button"));
    espera_color(pulsado->modulate_color, p.tinte_boton_pulsado);
    // This is the edge of the picture that is kept unstretched, taken from the palette; it is
    // separate from the content margin compared in the loop.
    EXPECT_DOUBLE_EQ(pulsado->texture_margin[0], p.margen_textura_mini);
    const auto grande = std::dynamic_pointer_cast<StyleBoxTexture>(con_texturas->get_stylebox("panel", "PanelGrande"));
    // The large panel uses its own texture and not the small one; the pointers differ even though
    // both pictures are white.
    EXPECT_EQ(grande->texture, p.textura_panel);
    EXPECT_DOUBLE_EQ(grande->get_margin(engine::SIDE_LEFT), 46);
    // Focus boxes and the portrait frame are never textured.
    EXPECT_TRUE(plana(*con_texturas, "focus", "Button"));
    EXPECT_TRUE(plana(*con_texturas, "panel", "MarcoRetrato"));
}

TEST(ConstructorTema, ContenedorDePanelPlanoEnMenuTexturadoEnHud) {
    PaletaUI p;
    // Only the small texture is set. The menu style ignores it for this container, while the HUD
    // style uses it.
    p.textura_panel_mini = textura_blanca();
    EXPECT_TRUE(plana(*ConstructorTema::menu(p), "panel", "PanelContainer"));
    EXPECT_TRUE(std::dynamic_pointer_cast<StyleBoxTexture>(ConstructorTema::hud(p)->get_stylebox("panel", "PanelContainer")));
    // Without the texture both styles fall back to the flat box, border and radius kept.
    const auto lisa = plana(*ConstructorTema::hud(PaletaUI()), "panel", "PanelContainer");
    ASSERT_TRUE(lisa);
    EXPECT_DOUBLE_EQ(lisa->corner_radius[0], 4);
    EXPECT_DOUBLE_EQ(lisa->border_width[0], 1);
    EXPECT_DOUBLE_EQ(lisa->get_margin(engine::SIDE_TOP), 10);
}

TEST(ConstructorTema, BotonesCompactosYBotonPrincipal) {
    const PaletaUI p;
    const auto tema = ConstructorTema::menu(p);
    EXPECT_DOUBLE_EQ(tema->get_stylebox("normal", "BotonHud")->get_margin(engine::SIDE_LEFT), 10);
    EXPECT_DOUBLE_EQ(tema->get_stylebox("normal", "BotonHud")->get_margin(engine::SIDE_TOP), 6);
    // The pressed box has one unit less at the top than the normal one, 5 against 6.
    EXPECT_DOUBLE_EQ(tema->get_stylebox("pressed", "BotonHud")->get_margin(engine::SIDE_TOP), 5);
    // This palette has no textures, so the box is flat and its colours can be read directly.
    const auto principal = plana(*tema, "normal", "BotonPrincipal");
    espera_color(principal->bg_color, p.panel_claro);
    espera_color(principal->border_color, p.borde_brillante);
    EXPECT_DOUBLE_EQ(principal->get_margin(engine::SIDE_LEFT), 16);
    EXPECT_DOUBLE_EQ(principal->get_margin(engine::SIDE_TOP), 10);
    // The base button keeps its own margins (m + 4, m).
    EXPECT_DOUBLE_EQ(tema->get_stylebox("normal", "Button")->get_margin(engine::SIDE_LEFT), 14);
    espera_color(tema->get_color("font_focus_color", "BotonHud"), p.titulo);
}
