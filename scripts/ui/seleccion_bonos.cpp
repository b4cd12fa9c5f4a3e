/*
 * Shows a row of free bonus cards and reports what the player picks. Each call to `mostrar` throws
 * the old cards away and builds new ones from the offers' dictionaries. Nothing is applied here: a
 * card emits the position of its offer, and the refresh and skip buttons emit signals of their
 * own, for the owner to act on. The fixed nodes are looked up when the control enters the tree, so
 * `mostrar` has to come after that to have a row to fill.
 */
#include "scripts/ui/seleccion_bonos.h"

#include <algorithm>
#include <string>

#include "engine/core/unicode.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/style_box.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/personaje_ui.h"

namespace {

// The closing slash lets node names be appended directly.
constexpr const char* RUTA_COLUMNA = "Centro/Panel/Columna/";

// Cards show percentages for the units that are fractions of one.
bool en_porcentaje(const engine::Dictionary& oferta) {
    // `experiencia` is recognised by its id, so it counts as a fraction whatever its unit says.
    const std::string unidad = oferta.get_string("unidad");
    return oferta.get_string("id") == "experiencia" || unidad == "multiplicador" || unidad == "factor";
}

// Adds one centred line to a card. The text may shrink to three fifths of its size in whole
// numbers, but not below 10: 22 may go down to 13, while 14 would give 8 and stops at 10.
engine::Label* etiqueta(engine::Container* columna, std::string texto, const engine::Color& color, int tamano) {
    auto* l = columna->add_child<engine::Label>(std::string(), std::move(texto));
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_autowrap_mode(engine::AutowrapMode::Word);
    l->add_theme_color_override("font_color", color);
    l->add_theme_font_size_override("font_size", tamano);
    // The card has a fixed size: long texts wrap, then shrink.
    l->set_minimum_font_size(std::max(10, tamano * 3 / 5));
    // Labels lie on top of the card's button and would otherwise take the clicks meant for it.
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    return l;
}

}  // namespace

seleccion_bonos::seleccion_bonos(std::string name) : engine::Control(std::move(name)) {
    // Keeps the cards and buttons working while the game is paused.
    set_process_mode(engine::ProcessMode::Always);
}

void seleccion_bonos::enter_tree() {
    engine::Control::enter_tree();
    const std::string base = RUTA_COLUMNA;
    subtitulo_ = dynamic_cast<engine::Label*>(get_node_or_null(base + "Subtitulo"));
    fila_tarjetas_ = dynamic_cast<engine::Container*>(get_node_or_null(base + "Tarjetas"));
    refrescar_ = dynamic_cast<engine::Button*>(get_node_or_null(base + "Refrescar"));
    omitir_ = dynamic_cast<engine::Button*>(get_node_or_null(base + "Omitir"));
    // The control can enter the tree more than once. The nodes are looked up each time, but a
    // second connection would make one press emit its signal twice.
    if (conectado_) return;
    conectado_ = true;
    if (refrescar_) refrescar_->pressed.connect(this, [this] { refrescar_pedido.emit(); });
    if (omitir_) omitir_->pressed.connect(this, [this] { omitida.emit(); });
}

// One place for the number format, so a card's labels and its tooltip agree.
std::string seleccion_bonos::numero(double valor) {
    return Formato::decimal(valor);
}

// Empty entries are left out, so a position in this list matches the offer's position only while
// there are none.
std::vector<engine::Button*> seleccion_bonos::tarjetas() const {
    std::vector<engine::Button*> out;
    for (const auto& b : botones_)
        if (b) out.push_back(b.get());
    return out;
}

void seleccion_bonos::mostrar(const std::vector<engine::Dictionary>& ofertas, int64_t nivel, int64_t restantes,
                              const std::shared_ptr<const PersonajeUI>& ficha, int64_t refrescos) {
    if (refrescar_) {
        // With no refreshes left the button stays visible and shows the count, but cannot be
        // pressed.
        refrescar_->set_disabled(refrescos <= 0);
        refrescar_->set_text("REFRESCAR · " + std::to_string(refrescos) + " USOS GRATIS");
    }
    if (ficha) {
        if (std::shared_ptr<engine::Theme> tema = ficha->tema_ui()) set_theme(std::move(tema));
    }
    // Fetched after the sheet's theme is set, so the cards get that character's colours; before it
    // they would get those of the previous theme.
    const engine::Color texto = get_theme_color("font_color", "Label");
    const engine::Color tenue = get_theme_color("font_color", "EtiquetaTenue");

    if (fila_tarjetas_) {
        // Taken out at once, so a rebuilt card reuses its name and the old ones
        // take no focus or clicks in the frame that remains; destroyed at the
        // end of the frame, since a card's own press may have led here.
        for (engine::Node* hijo : fila_tarjetas_->get_children()) {
            // The shared pointer takes over the removed card, and the empty deferred call exists
            // only to hold it a little longer. Outside the tree nothing is deferred, and the card
            // goes at the end of this pass.
            std::shared_ptr<engine::Node> viejo(fila_tarjetas_->remove_child(hijo));
            if (is_inside_tree()) call_deferred([viejo] {});
        }
    }
    // The old entries stand for the cards just removed. Emptying the list makes position 0 the
    // first new offer again.
    botones_.clear();

    if (subtitulo_) {
        subtitulo_->set_text("NIVEL " + std::to_string(nivel) + " · Elige una tarjeta gratis · Elecciones pendientes: " +
                             std::to_string(restantes));
    }
    if (fila_tarjetas_) {
        for (std::size_t i = 0; i < ofertas.size(); ++i)
            botones_.emplace_back(crear_tarjeta(static_cast<int>(i), ofertas[i], texto, tenue));
    }
    // The control is made visible before the first card asks for focus. Without offers, or without
    // a row to put them in, there is no card to focus.
    show();
    if (!botones_.empty() && botones_.front()) botones_.front()->grab_focus();
}

// Needs `fila_tarjetas_` to be set, which `mostrar` checks before its loop. The button becomes a
// child of that row, and its content is a margin with a column of labels inside.
engine::Button* seleccion_bonos::crear_tarjeta(int indice, engine::Dictionary oferta, const engine::Color& texto,
                                               const engine::Color& tenue) {
    // Done before anything is read, so tooltip, labels and difference all see the scaled values:
    // 0.15 → 0.2 shows as 15 → 20 with the unit % and a gain of +5. The pellet and weapon figures
    // are not scaled.
    if (en_porcentaje(oferta)) {
        oferta.set("antes", oferta.get_real("antes") * 100.0);
        oferta.set("despues", oferta.get_real("despues") * 100.0);
        oferta.set("unidad", "%");
    }
    const std::string nombre = oferta.get_string("nombre");
    const std::string unidad = oferta.get_string("unidad");
    const double antes = oferta.get_real("antes");
    const double despues = oferta.get_real("despues");
    const engine::Color color = oferta.get("color").as_color(engine::Color(1, 1, 1, 1));
    // The key's presence alone decides on the pellet lines; its value is not tested.
    const bool perdigones = oferta.has("dano_perdigon_antes");

    // Node names count from 1 and offers from 0: the first card is `Tarjeta1` and emits 0.
    auto* boton = fila_tarjetas_->add_child<engine::Button>("Tarjeta" + std::to_string(indice + 1));
    boton->set_custom_minimum_size(engine::Vector2(240, 310));
    boton->set_theme_type_variation("BotonMenu");
    boton->set_focus_mode(engine::FocusMode::All);

    std::string ayuda = nombre + ": " + numero(antes) + " → " + numero(despues) + " " + unidad;
    // Pellet offers come first because their text uses `aporte_personaje` too. With the branches
    // swapped, an offer holding both keys would get the weapon text.
    if (perdigones) {
        ayuda += "\nPor perdigón: " + numero(oferta.get_real("dano_perdigon_antes")) + " → " +
                 numero(oferta.get_real("dano_perdigon_despues")) + " (" +
                 std::to_string(oferta.get_int("perdigones")) +
                 " perdigones) · Personaje por perdigón: " + numero(oferta.get_real("aporte_personaje"));
    } else if (oferta.has("aporte_personaje")) {
        ayuda += "\nArma: " + numero(oferta.get_real("arma_antes")) + " → " + numero(oferta.get_real("arma_despues")) +
                 " · Fuerza del personaje: " + numero(oferta.get_real("aporte_personaje"));
    }
    boton->set_tooltip_text(std::move(ayuda));

    // The fill is transparent, so the focused card keeps its normal look and gains only a border
    // in the offer's colour.
    auto foco = std::make_shared<engine::StyleBoxFlat>();
    foco->bg_color = engine::Color(0, 0, 0, 0);
    foco->border_color = color;
    foco->set_border_width_all(3);
    foco->set_corner_radius_all(3);
    boton->add_theme_stylebox_override("focus", foco);

    // Margin, column and band ignore the mouse as the labels do, so a click anywhere on the card
    // reaches the button.
    auto* margen = boton->add_child<engine::MarginContainer>("Margen");
    margen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    margen->set_margin_all(18);
    margen->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* columna = margen->add_child<engine::VBoxContainer>("Contenido");
    columna->add_theme_constant_override("separation", 12);
    columna->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* banda = columna->add_child<engine::ColorRect>("Banda", color);
    banda->set_custom_minimum_size(engine::Vector2(0, 7));
    banda->set_mouse_filter(engine::MouseFilter::Ignore);

    const double diferencia = despues - antes;
    etiqueta(columna, engine::to_upper(oferta.get_string("categoria")), color, 17);
    etiqueta(columna, nombre, texto, 20);
    // The offer stores the level before the purchase, and the next one is worked out here: 2 shows
    // as `Mejora 2 → 3`.
    const int64_t nivel_antes = oferta.get_int("nivel_antes");
    etiqueta(columna, "Mejora " + std::to_string(nivel_antes) + " → " + std::to_string(nivel_antes + 1), tenue, 15);
    etiqueta(columna, numero(antes) + " → " + numero(despues), texto, 22);
    etiqueta(columna, unidad, tenue, 15);
    if (perdigones) {
        etiqueta(columna,
                 "Por perdigón: " + numero(oferta.get_real("dano_perdigon_antes")) + " → " +
                     numero(oferta.get_real("dano_perdigon_despues")),
                 tenue, 14);
    }
    // Only a gain has its sign added. Zero gets none, and a loss relies on the minus that `numero`
    // writes.
    etiqueta(columna, std::string(diferencia > 0.0 ? "+" : "") + numero(diferencia) + " · GRATIS", color, 17);

    // The index is captured by value, as the parameter is long gone when the press comes. Only the
    // position is sent, so the owner must keep its offers in the order it passed to `mostrar`.
    boton->pressed.connect(this, [this, indice] { elegida.emit(indice); });
    return boton;
}
