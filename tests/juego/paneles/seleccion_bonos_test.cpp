// The level-up card panel: card texts, tooltips, the redraw caption, the
// rebuild on every showing and the signals of its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/style_box.h"
#include "paneles_fixture.h"
#include "scenes/ui/interfaz_partida.h"
#include "scripts/ui/seleccion_bonos.h"
#include "tests/support/signal_watcher.h"

namespace {

using engine::Dictionary;

// Shows hand-built offers on the level-up panel and checks what a player would see and what the
// buttons emit. oferta() builds an offer Dictionary, the fixture's mostrar() passes it to the
// panel, and the tests then read labels, tooltips and styles back from the node tree. Showing
// replaces the cards, so a card pointer is good only until the next mostrar() and is fetched again
// from tarjetas() after it. The colour below goes into the offers and is expected back on the
// cards.
const engine::Color kVerde(0.384, 0.749, 0.451, 1.0);

// The gain is derived as despues - antes, so a falling value such as 3.0 to 2.95 gets an increase
// of -0.05. Colour and category are the same for every offer, which is why the expected texts all
// start with POCO COMÚN: the card shows the category in capitals, accent included.
Dictionary oferta(const std::string& id, const std::string& nombre, const std::string& unidad, double antes,
                  double despues, int64_t nivel_antes = 0) {
    return Dictionary{{"id", id},          {"nombre", nombre},         {"unidad", unidad},
                      {"rareza", int64_t{1}}, {"color", kVerde},       {"categoria", "Poco común"},
                      {"antes", antes},    {"despues", despues},       {"nivel_antes", nivel_antes},
                      {"aumento", despues - antes}};
}

class SeleccionBonosTest : public juego_test::PanelesFixture {
protected:
    // The base set-up comes first because raiz() belongs to the fixture. The cast is unchecked, so
    // the scene's root node has to be a seleccion_bonos.
    void SetUp() override {
        PanelesFixture::SetUp();
        panel = static_cast<seleccion_bonos*>(raiz()->add_child(escenas::construir_seleccion_bonos()));
    }
    engine::Button* refrescar() { return panel->get_node<engine::Button>("Centro/Panel/Columna/Refrescar"); }
    engine::Node* fila() { return panel->get_node_or_null("Centro/Panel/Columna/Tarjetas"); }
    // Level 4 and two pending choices are fixed here, for tests that don't look at the subtitle.
    // The default of two redraws keeps the redraw button enabled.
    void mostrar(const std::vector<Dictionary>& ofertas, int64_t refrescos = 2) {
        panel->mostrar(ofertas, 4, 2, nullptr, refrescos);
    }

    seleccion_bonos* panel = nullptr;
};

struct CasoTarjeta {
    Dictionary oferta;
    // Compared as a whole list, so a missing, extra or reordered label fails the case.
    std::vector<std::string> lineas;  // the card's labels, top to bottom
    std::string ayuda;
};

TEST_F(SeleccionBonosTest, CardTextsFollowTheOffer) {
    // The first case traced: 1.0 and 1.05 are multiplied by 100 to give 100.00 → 105.00, the gain
    // of 0.05 becomes +5.00, the unit turns into %, and nivel_antes 2 reads as Mejora 2 → 3.
    // Seconds are neither scaled nor renamed.
    const std::vector<CasoTarjeta> casos = {
        // Multipliers and factors are shown as percentages.
        {oferta("valor_monedas", "Valor de monedas", "multiplicador", 1.0, 1.05, 2),
         {"POCO COMÚN", "Valor de monedas", "Mejora 2 → 3", "100.00 → 105.00", "%", "+5.00 · GRATIS"},
         "Valor de monedas: 100.00 → 105.00 %"},
        {oferta("experiencia", "Más experiencia", "multiplicador", 1.2, 1.25),
         {"POCO COMÚN", "Más experiencia", "Mejora 0 → 1", "120.00 → 125.00", "%", "+5.00 · GRATIS"},
         "Más experiencia: 120.00 → 125.00 %"},
        {oferta("frecuencia_monedas", "Frecuencia de monedas", "factor", 0.3, 0.32),
         {"POCO COMÚN", "Frecuencia de monedas", "Mejora 0 → 1", "30.00 → 32.00", "%", "+2.00 · GRATIS"},
         "Frecuencia de monedas: 30.00 → 32.00 %"},
        // A falling value carries its own minus sign and no plus.
        {oferta("recarga", "Recarga rápida", "segundos", 3.0, 2.95),
         {"POCO COMÚN", "Recarga rápida", "Mejora 0 → 1", "3.00 → 2.95", "segundos", "-0.05 · GRATIS"},
         "Recarga rápida: 3.00 → 2.95 segundos"},
    };
    for (const CasoTarjeta& caso : casos) {
        SCOPED_TRACE(caso.oferta.get_string("id"));
        mostrar({caso.oferta});
        // An assertion that stops the test, because the next line indexes the first card. The
        // panel is shared by all the cases, so a size of 1 also means the previous card is gone.
        ASSERT_EQ(panel->tarjetas().size(), 1u);
        engine::Button* tarjeta = panel->tarjetas()[0];
        EXPECT_EQ(textos(tarjeta), caso.lineas);
        EXPECT_EQ(tarjeta->get_tooltip_text(), caso.ayuda);
    }
}

TEST_F(SeleccionBonosTest, DamageCardsAddTheirSecondLine) {
    // The numbers fit together: weapon 10.0 plus character 5.0 is 15.0, and 10.3 plus 5.0 is 15.3,
    // a gain of 2 % of the total.
    Dictionary dano = oferta("dano", "Daño", "daño total · +2.00 %", 15.0, 15.3);
    dano.set("arma_antes", 10.0);
    dano.set("arma_despues", 10.3);
    dano.set("aporte_personaje", 5.0);
    dano.set("porcentaje_total", 0.02);
    mostrar({dano});
    engine::Button* tarjeta = panel->tarjetas().at(0);
    EXPECT_EQ(tarjeta->get_tooltip_text(),
              "Daño: 15.00 → 15.30 daño total · +2.00 %\nArma: 10.00 → 10.30 · Fuerza del personaje: 5.00");
    // Plain damage puts its extra line in the tooltip only; the card keeps the usual six labels.
    EXPECT_EQ(textos(tarjeta).size(), 6u);

    // One pellet does 2.0 from the weapon plus 1.0 from the character, 3.0 in all, and eight of
    // them give 24.0. Afterwards 2.06 + 1.0 = 3.06, times eight is 24.48.
    Dictionary pirata = oferta("dano", "Daño", "daño total de 8 perdigones · +2.00 %", 24.0, 24.48);
    pirata.set("arma_antes", 2.0);
    pirata.set("arma_despues", 2.06);
    pirata.set("aporte_personaje", 1.0);
    pirata.set("dano_perdigon_antes", 3.0);
    pirata.set("dano_perdigon_despues", 3.06);
    pirata.set("perdigones", int64_t{8});
    mostrar({pirata});
    tarjeta = panel->tarjetas().at(0);
    EXPECT_EQ(tarjeta->get_tooltip_text(),
              "Daño: 24.00 → 24.48 daño total de 8 perdigones · +2.00 %\n"
              "Por perdigón: 3.00 → 3.06 (8 perdigones) · Personaje por perdigón: 1.00");
    // With pellets the card itself gets a seventh label, placed between the unit and the gain.
    EXPECT_EQ(textos(tarjeta),
              (std::vector<std::string>{"POCO COMÚN", "Daño", "Mejora 0 → 1", "24.00 → 24.48",
                                        "daño total de 8 perdigones · +2.00 %", "Por perdigón: 3.00 → 3.06",
                                        "+0.48 · GRATIS"}));
}

TEST_F(SeleccionBonosTest, CardLookUsesTheOfferColour) {
    mostrar({oferta("alcance", "Alcance del arma", "unidades", 6.0, 6.1)});
    engine::Button* tarjeta = panel->tarjetas().at(0);
    EXPECT_EQ(tarjeta->get_custom_minimum_size(), engine::Vector2(240, 310));
    EXPECT_EQ(tarjeta->get_theme_type_variation(), "BotonMenu");
    // The cast gives null when the focus style is not a flat box, hence the assertion before its
    // fields are read.
    auto foco = std::dynamic_pointer_cast<engine::StyleBoxFlat>(tarjeta->get_theme_stylebox("focus"));
    ASSERT_NE(foco, nullptr);
    // A see-through background leaves the card readable under the focus frame; only the border is
    // drawn in the offer's colour.
    EXPECT_EQ(foco->bg_color.a, 0.0);
    EXPECT_EQ(foco->border_color, kVerde);
    EXPECT_EQ(foco->border_width, (std::array<double, 4>{3, 3, 3, 3}));
    EXPECT_EQ(foco->corner_radius, (std::array<double, 4>{3, 3, 3, 3}));

    auto* banda = tarjeta->find_children_of_type<engine::ColorRect>().at(0);
    EXPECT_EQ(banda->get_color(), kVerde);
    EXPECT_EQ(banda->get_combined_minimum_size().y, 7.0);
    const std::vector<engine::Label*> etiquetas = tarjeta->find_children_of_type<engine::Label>();
    // In label order: category, name, improvement, value range, unit and gain.
    const std::vector<int> tamanos = {17, 20, 15, 22, 15, 17};
    ASSERT_EQ(etiquetas.size(), tamanos.size());
    for (std::size_t i = 0; i < etiquetas.size(); ++i) {
        EXPECT_EQ(etiquetas[i]->get_theme_font_size("font_size"), tamanos[i]) << i;
        EXPECT_EQ(etiquetas[i]->get_horizontal_alignment(), engine::HorizontalAlignment::Center);
    }
    EXPECT_EQ(etiquetas.front()->get_theme_color("font_color"), kVerde);
    EXPECT_EQ(etiquetas.back()->get_theme_color("font_color"), kVerde);
    // Clicks over any part of the card reach the button.
    for (engine::Control* c : tarjeta->find_children_of_type<engine::Control>())
        EXPECT_EQ(c->get_mouse_filter(), engine::MouseFilter::Ignore) << c->get_name();
}

TEST_F(SeleccionBonosTest, RedrawCaptionAndSubtitle) {
    struct Caso {
        int64_t refrescos;
        const char* texto;
        bool desactivado;
    };
    // The button is disabled at zero and below, while the caption prints the count as it comes, so
    // -1 is not raised to 0.
    for (const Caso& c : {Caso{0, "REFRESCAR · 0 USOS GRATIS", true}, Caso{-1, "REFRESCAR · -1 USOS GRATIS", true},
                          Caso{3, "REFRESCAR · 3 USOS GRATIS", false}}) {
        mostrar({oferta("alcance", "Alcance del arma", "unidades", 6.0, 6.1)}, c.refrescos);
        EXPECT_EQ(refrescar()->get_text(), c.texto);
        EXPECT_EQ(refrescar()->is_disabled(), c.desactivado);
    }
    // Called directly because the helper fixes the level and the pending choices. Leaving out the
    // last argument has to count as zero redraws, and the texts are updated even without offers.
    panel->mostrar({}, 7, 3, nullptr);
    EXPECT_EQ(refrescar()->get_text(), "REFRESCAR · 0 USOS GRATIS");
    EXPECT_EQ(panel->get_node<engine::Label>("Centro/Panel/Columna/Subtitulo")->get_text(),
              "NIVEL 7 · Elige una tarjeta gratis · Elecciones pendientes: 3");
}

TEST_F(SeleccionBonosTest, EveryShowingRebuildsTheCards) {
    // The panel stays hidden until its first showing.
    EXPECT_FALSE(panel->is_visible());
    const std::vector<Dictionary> tres = {oferta("a", "A", "unidades", 1, 2), oferta("b", "B", "unidades", 1, 2),
                                          oferta("c", "C", "unidades", 1, 2)};
    mostrar(tres);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_EQ(fila()->get_child_count(), 3);
    EXPECT_TRUE(panel->tarjetas()[0]->has_focus());

    // Checked before a frame passes: the old cards must leave the row at once, or the new ones
    // could not be called Tarjeta1 and Tarjeta2 again.
    mostrar({tres[1], tres[2]});
    std::vector<std::string> nombres;
    for (engine::Node* n : fila()->get_children()) nombres.push_back(n->get_name());
    EXPECT_EQ(nombres, (std::vector<std::string>{"Tarjeta1", "Tarjeta2"}));
    EXPECT_EQ(textos(fila()->get_child(0)).at(1), "B");
    // Counted again after a frame, so that work put off to the frame's end can't change the row
    // unnoticed.
    frames(1);
    EXPECT_EQ(fila()->get_child_count(), 2);

    mostrar({});
    EXPECT_EQ(fila()->get_child_count(), 0);
    EXPECT_TRUE(panel->tarjetas().empty());
}

TEST_F(SeleccionBonosTest, ButtonsReportWhatThePlayerDoes) {
    auto elegida = juego_test::watch(panel->elegida);
    auto refresco = juego_test::watch(panel->refrescar_pedido);
    auto omitida = juego_test::watch(panel->omitida);
    // One redraw is needed here, since with zero the redraw button would be disabled and its click
    // would emit nothing.
    mostrar({oferta("a", "A", "unidades", 1, 2), oferta("b", "B", "unidades", 1, 2)}, 1);
    // While the game is paused, as the controller shows it.
    arbol->set_paused(true);
    frames(2);
    clic(panel->tarjetas()[1]);
    // The signal carries the card's position counted from zero, so the second card reports 1.
    EXPECT_EMITTED_WITH(elegida, 1);
    clic(refrescar());
    EXPECT_EMITTED_TIMES(refresco, 1);
    clic(panel->get_node<engine::Button>("Centro/Panel/Columna/Omitir"));
    EXPECT_EMITTED_TIMES(omitida, 1);
    // The keyboard works too: the first card has the focus.
    mostrar({oferta("a", "A", "unidades", 1, 2)});
    tecla(engine::Key::Enter);
    // The index 0 tells this choice apart from the earlier click, which reported 1.
    EXPECT_EMITTED_WITH(elegida, 0);
}

}  // namespace
