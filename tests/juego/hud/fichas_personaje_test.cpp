/*
 * Checks how character sheets and palettes are read, and what they give when a field or resource
 * is missing or malformed. A PersonajeUI names a portrait, a theme and an adapter, which its
 * methods turn into objects, with null for whatever cannot be had. A PaletaUI instead keeps its
 * default for a field it cannot use. The sheet tests run on HudFixture and choose the character
 * through EstadoPartida, while the palette tests need no fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/json.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/ui/theme.h"
#include "scripts/ui/adaptador_vaquero.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/paleta_ui.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/hud/hud_fixture.h"

namespace {

using FichasPersonaje = hud_test::HudFixture;

TEST_F(FichasPersonaje, LasTresFichasCarganConRetratoTemaYAdaptador) {
    for (const char* id : {"vaquero", "ganster", "pirata"}) {
        SCOPED_TRACE(id);
        // personaje_ui() looks up the sheet by this static id, so it has to be set first.
        EstadoPartida::personaje_actual = id;
        std::shared_ptr<const PersonajeUI> ficha = EstadoPartida::personaje_ui();
        ASSERT_TRUE(ficha);
        EXPECT_EQ(ficha->id, id);
        EXPECT_FALSE(ficha->nombre.empty());
        std::shared_ptr<engine::Texture2D> retrato = ficha->textura_retrato();
        ASSERT_TRUE(retrato) << "the picture generator writes the portraits at build time";
        EXPECT_EQ(retrato->get_width(), retrato->get_height());
        std::shared_ptr<engine::Theme> tema = ficha->tema_ui();
        ASSERT_TRUE(tema);
        // A HUD-style theme with the palette's DejaVu faces.
        EXPECT_EQ(tema->get_type_variation_base("MarcoRetrato"), "Panel");
        EXPECT_TRUE(tema->has_default_font());
        EXPECT_TRUE(tema->has_font("font", "EtiquetaGrande"));
        EXPECT_EQ(ficha->tema_ui(), tema) << "built once and shared";
        std::unique_ptr<adaptador_personaje> adaptador = ficha->crear_adaptador();
        // The three characters share one adapter class. Unlike the shared theme, the adapter is
        // handed over to the caller, who owns it.
        EXPECT_TRUE(dynamic_cast<adaptador_vaquero*>(adaptador.get()));
    }
    EXPECT_EQ(PersonajeUI::cargar("assets/ui/personajes/ganster")->nombre, "GÁNSTER");
}

TEST_F(FichasPersonaje, FichaSinTemaNiAdaptadorNiRetrato) {
    // Fields left out of the data give null objects, not an error.
    const PersonajeUI ficha = PersonajeUI::desde_datos(engine::Dictionary{{"id", "pirata"}, {"nombre", "PIRATA"}});
    EXPECT_FALSE(ficha.tema_ui());
    EXPECT_FALSE(ficha.crear_adaptador());
    EXPECT_FALSE(ficha.textura_retrato());
    // An id with no sheet gives a null pointer, so callers have to test it before use.
    EstadoPartida::personaje_actual = "nadie";
    EXPECT_FALSE(EstadoPartida::personaje_ui());
}

TEST_F(FichasPersonaje, RecursosQueFaltanNoRompenLaFicha) {
    // Here the fields are present but name nothing that exists; the result is the same null as for
    // fields left out.
    const PersonajeUI ficha = PersonajeUI::desde_datos(engine::Dictionary{{"retrato", "assets/ui/no_existe.png"},
                                                                           {"tema", "assets/ui/temas/no_existe"},
                                                                           {"adaptador", "scripts/ui/no_existe"}});
    EXPECT_FALSE(ficha.textura_retrato());
    EXPECT_FALSE(ficha.tema_ui());
    EXPECT_FALSE(ficha.crear_adaptador());
}

TEST(PaletaUI, LeeLosCamposYConservaLosValoresPorDefecto) {
    // Good and bad fields are mixed so that one bad value is seen not to spoil the others. Three
    // numbers make a colour with alpha 1, a fourth sets the alpha, and in "#ff8000" the green byte
    // 80 is 128, read as 128 / 255.
    std::optional<engine::Variant> datos = engine::parse_json(R"({
        "id": "prueba", "acento": [1, 0, 0], "panel": [0.1, 0.2, 0.3, 0.5], "titulo": "#ff8000",
        "borde": [1, "x", 0], "sombra": [0, 0], "tamano_grande": 30, "radio": 7.5, "usar_texturas": false,
        "fuente_titulo": "DejaVuSerif-Bold.ttf", "fuente_texto": "NoExiste.ttf"
    })");
    ASSERT_TRUE(datos);
    const PaletaUI p = PaletaUI::desde_datos(datos->as_dictionary());
    const PaletaUI defecto;
    EXPECT_EQ(p.id, "prueba");
    EXPECT_EQ(p.acento, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(p.panel, engine::Color(0.1, 0.2, 0.3, 0.5));
    EXPECT_NEAR(p.titulo.g, 128.0 / 255.0, 1e-9);
    EXPECT_EQ(p.borde, defecto.borde) << "a list with a non-number keeps the default";
    EXPECT_EQ(p.sombra, defecto.sombra) << "two numbers are not a colour";
    EXPECT_EQ(p.tamano_grande, 30);
    // Not in the data, so it keeps its default although its neighbour tamano_grande was changed.
    EXPECT_EQ(p.tamano_texto, 15);
    EXPECT_DOUBLE_EQ(p.radio, 7.5);
    EXPECT_FALSE(p.usar_texturas);
    EXPECT_TRUE(p.fuente_titulo);
    EXPECT_FALSE(p.fuente_texto) << "a face that does not load is left out";
    EXPECT_FALSE(p.textura_panel);
}

TEST(PaletaUI, PaletaQueFaltaDaLosValoresPorDefecto) {
    engine::Package::reset();  // the build's own package
    // A missing palette still gives a usable object, so themes can be built from it without a null
    // check.
    const PaletaUI p = PaletaUI::cargar("assets/ui/paletas/no_existe");
    EXPECT_EQ(p.acento, PaletaUI().acento);
    EXPECT_EQ(p.tamano_titulo, 18);
    for (const char* id : {"vaquero", "ganster", "pirata"}) {
        SCOPED_TRACE(id);
        const PaletaUI paleta = PaletaUI::cargar(std::string("assets/ui/paletas/") + id);
        EXPECT_EQ(paleta.id, id);
        // Ends the test if a face is missing, since the loop below reads through the pointers. The
        // text there is UTF-32, so each step is one whole character and the failure prints its
        // code.
        ASSERT_TRUE(paleta.fuente_texto && paleta.fuente_titulo && paleta.fuente_destacada);
        // Every glyph the game shows is in the faces the palettes name.
        for (const auto& fuente : {paleta.fuente_texto, paleta.fuente_titulo, paleta.fuente_destacada})
            for (char32_t c : std::u32string(U"áéíóúÁÉÍÓÚñÑüÜ¡¿·→×✦°—%"))
                EXPECT_TRUE(fuente->has_char(c)) << static_cast<uint32_t>(c);
    }
    engine::Package::reset();
}

}  // namespace
