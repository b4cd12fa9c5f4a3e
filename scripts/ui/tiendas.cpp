/*
 * Runs the shop screen in three variants, weapon, character and match, told apart by two flags.
 * ready() checks that the player may enter, completes the node tree, connects the buttons, has the
 * offers prepared and then builds and fills the cards. A button press goes to a purchase or
 * refresh call of EstadoPartida, which holds balances, purchase counts and offers; actualizar()
 * then rereads that state and rewrites captions, prices and enabled flags. The screen's own lists,
 * ids and botones, run in parallel, so one index names the same card in both. Nodes are looked up
 * by path on each use, and a missing one skips its step.
 */
#include "scripts/ui/tiendas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/unicode.h"
#include "engine/scene/input_event.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/scroll_container.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/game/aproximacion.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_armas.h"
#include "scripts/game/mejoras_juego.h"
#include "scripts/game/mejoras_personaje.h"
#include "scripts/ui/efecto_suerte.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/preparacion_partida.h"

namespace {

using E = EstadoPartida;

// Clamps before narrowing so the result fits the int that %d expects: 5000000000 is shown as
// 2000000000 instead of wrapping.
int entero(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -2000000000, 2000000000)); }

bool contiene(const std::vector<std::string>& lista, std::string_view id) {
    return std::find(lista.begin(), lista.end(), id) != lista.end();
}

// A value the shop's current values lack.
double respaldo(std::string_view id) {
    // Used by actualizar_tarjeta() when the values dictionary has no number for the id, so the
    // card can still show a before and an after. An id not listed here gets 1.0.
    if (id == "velocidad") return 45.0;
    if (id == "valor_cristal") return 1.0;
    if (id == "dano") return 10.0;
    if (id == "cargador") return 8.0;
    if (id == "recarga") return 3.0;
    return 1.0;
}

// How a raw value is shown. The factor multiplies both the current and the next value in the
// caption, while cap tests and purchases keep the raw numbers. unidad points to a string literal,
// so copies need no ownership.
struct Escala {
    double factor;
    const char* unidad;
};

// Ids stored as fractions get factor 100: a valor_cristal of 0.25 reads as 25 with a percent unit.
// The last return serves "dano" and any id not listed, so a new weapon id needs its own line
// unless it is measured in damage.
Escala escala_arma(std::string_view id) {
    if (id == "alcance") return {1, "unidades"};
    if (id == "cadencia") return {1, "disparos/s"};
    if (id == "cargador") return {1, "balas"};
    if (id == "recarga") return {1, "s"};
    if (id == "velocidad") return {1, "m/s"};
    if (id == "dano_rebote" || id == "alcance_rebote") return {100, "% mínimo de los rebotes activos"};
    if (id == "valor_cristal") return {100, "% valor"};
    if (id == "frecuencia_cristal") return {100, "% frecuencia"};
    return {1, "daño de arma"};
}

// The same id can need another unit than in the weapon shop, as "dano" does. Unlisted ids are
// shown unscaled and without a unit. The fixed upgrades do not pass through here;
// actualizar_fijos() converts them itself.
Escala escala_personaje(std::string_view id) {
    if (id == "vida") return {1, "vida"};
    if (id == "dano") return {1, "daño de personaje"};
    if (id == "experiencia") return {100, "% XP"};
    if (id == "requisito") return {100, "% menos XP"};
    if (id == "suerte" || id == "defensa" || id == "esquiva") return {100, "%"};
    if (id == "valor_cristal") return {100, "% valor"};
    if (id == "frecuencia_cristal") return {100, "% frecuencia"};
    return {1, ""};
}

Escala escala_juego(std::string_view id) {
    if (id == "multiplicacion") return {1, "× mejora si acierta la suerte"};
    if (id == "refresco_gratis") return {1, "usos para la selección de experiencia"};
    if (id == "valor_cristal") return {100, "% valor"};
    if (id == "frecuencia_cristal") return {100, "% frecuencia"};
    return {1, ""};
}

// The search resumes after the inserted text, so a replacement that contains the searched word is
// not replaced again and the loop ends. The searched word must not be empty, because an empty one
// matches at every position.
void reemplazar_todo(std::string& texto, std::string_view de, std::string_view a) {
    for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + a.size()))
        texto.replace(p, de.size(), a);
}

}  // namespace

tiendas::tiendas(std::string name) : engine::Control(std::move(name)) {
    // Lets unhandled_input() receive the cancel action that leaves the shop.
    set_process_unhandled_input(true);
}

// The match flag wins if both flags are set. Methods that test the flags directly keep this same
// order, which must hold for prices, offers and purchases to refer to one shop.
tiendas::Clase tiendas::clase() const {
    if (es_juego) return Clase::Juego;
    return es_personaje ? Clase::Personaje : Clase::Arma;
}

// Null when the node is absent or of another type; callers test for it. The same holds for the
// lookups below that build on it.
engine::PanelContainer* tiendas::panel() const {
    return dynamic_cast<engine::PanelContainer*>(get_node_or_null("Centro/Panel"));
}

engine::ScrollContainer* tiendas::scroll() const {
    engine::PanelContainer* p = panel();
    return p ? dynamic_cast<engine::ScrollContainer*>(p->get_node_or_null("Scroll")) : nullptr;
}

// Tries the column inside the scroll first and then directly under the panel, so it works both
// before and after preparar_layout() moves it.
engine::Container* tiendas::columna() const {
    engine::PanelContainer* p = panel();
    if (!p) return nullptr;
    if (auto* c = dynamic_cast<engine::Container*>(p->get_node_or_null("Scroll/Columna"))) return c;
    return dynamic_cast<engine::Container*>(p->get_node_or_null("Columna"));
}

// All three shops place their cards in this one grid, despite the weapon name in its path.
engine::GridContainer* tiendas::rejilla() const {
    engine::Container* c = columna();
    return c ? dynamic_cast<engine::GridContainer*>(c->get_node_or_null("TiendaArmas/Mejoras")) : nullptr;
}

engine::Button* tiendas::refrescar() const { return boton("Refrescar"); }

// The path is relative to the column, so nested buttons such as "Especiales/Doble" can be reached
// too.
engine::Button* tiendas::boton(const std::string& ruta) const {
    engine::Container* c = columna();
    return c ? dynamic_cast<engine::Button*>(c->get_node_or_null(ruta)) : nullptr;
}

// Mirrors poner_texto(): a caption label inside the button takes precedence over the button's own
// text.
std::string tiendas::texto_de(const engine::Button* b) {
    if (!b) return {};
    if (auto* l = dynamic_cast<const engine::Label*>(b->get_node_or_null(TEXTO))) return l->get_text();
    return b->get_text();
}

// Reads the disabled flag to choose the label's opacity, so set_disabled() has to be called first.
// In the other order the caption would keep the dimming of the previous state.
void tiendas::poner_texto(engine::Button* b, const std::string& texto) {
    if (!b) return;
    if (auto* l = dynamic_cast<engine::Label*>(b->get_node_or_null(TEXTO))) {
        l->set_text(texto);
        // The caption dims with its button.
        l->modulate = b->is_disabled() ? engine::Color(1, 1, 1, 0.45) : engine::Color(1, 1, 1, 1);
        l->queue_redraw();
        return;
    }
    b->set_text(texto);
}

std::string tiendas::numero(double valor) { return Formato::decimal(valor); }

// Returns a copy, so the filter below leaves the stored weapon offers alone. "cadencia" is hidden
// for as long as the state reports it useless and comes back by itself when that changes.
std::vector<std::string> tiendas::disponibles() const {
    switch (clase()) {
    case Clase::Juego: return E::ofertas_juego;
    case Clase::Personaje: return E::ofertas_personaje;
    case Clase::Arma: break;
    }
    std::vector<std::string> lista = E::ofertas_arma;
    if (!E::cadencia_tiene_utilidad()) std::erase(lista, "cadencia");
    return lista;
}

// Key that actualizar_tarjeta() passes to E::saldo() to test whether a card is affordable. The
// weapon currency has the plain key, without a suffix.
std::string tiendas::divisa() const {
    switch (clase()) {
    case Clase::Juego: return "cristales_juego";
    case Clase::Personaje: return "cristales_personaje";
    case Clase::Arma: break;
    }
    return "cristales";
}

int64_t tiendas::precio_refresco() const {
    switch (clase()) {
    case Clase::Juego: return E::precio_refresco_juego();
    case Clase::Personaje: return E::precio_refresco_personaje();
    case Clase::Arma: break;
    }
    return E::precio_refresco_arma();
}

// Has to run before the cards are built, because disponibles() reads the offer list of the same
// shop.
void tiendas::preparar_ofertas() {
    switch (clase()) {
    case Clase::Juego: E::preparar_ofertas_juego(); return;
    case Clase::Personaje: E::preparar_ofertas_personaje(); return;
    case Clase::Arma: E::preparar_ofertas_arma(); return;
    }
}

// With no continuation there is nothing to save, which counts as success. Otherwise the result is
// that of the save, made with the wave and phase the continuation already holds, or 1 for either
// one that is missing.
bool tiendas::preparar_salida_guardado() {
    if (E::continuacion.empty()) return true;
    return E::guardar_continuacion(datos_recurso::entero(E::continuacion, "oleada", 1),
                                   datos_recurso::entero(E::continuacion, "fase", 1), true);
}

// The layout comes first because the later steps look up nodes through the column it may move.
// Both early returns leave before any offer is prepared or card built, so a rejected entry changes
// no offers.
void tiendas::ready() {
    engine::Control::ready();
    preparar_layout();
    if (!entre_fases::entrar()) {
        E::salir_al_menu();
        return;
    }
    // The one-shot token the hub granted on the way in.
    bool acceso = false;
    if (es_juego) {
        // The match shop's token is a plain string, cleared here on a match. A second entry
        // without a new grant therefore goes back to the preparation screen. The other two shops
        // have theirs consumed by the state class.
        acceso = E::acceso_tienda_pendiente == "juego";
        if (acceso) E::acceso_tienda_pendiente.clear();
    } else {
        acceso = E::consumir_acceso_tienda(es_personaje);
    }
    if (!acceso) {
        E::abrir_preparacion();
        return;
    }
    entre_fases::aplicar_ficha(this, nullptr, E::personaje_ui());

    if (engine::Button* volver = boton("Volver")) volver->pressed.connect(this, [] { E::abrir_preparacion(); });
    if (clase() == Clase::Arma) conectar_especiales();
    if (clase() == Clase::Personaje) conectar_fijos();
    reescribir_textos();

    preparar_ofertas();
    construir_tarjetas();
    actualizar();
    // Gives keyboard and gamepad navigation a starting point. The character shop is left without
    // this initial focus.
    if (clase() != Clase::Personaje)
        if (engine::Button* volver = boton("Volver")) volver->grab_focus();
}

// Each node is created just when it is absent, so a scene may already contain the scroll or the
// refresh button.
void tiendas::preparar_layout() {
    engine::PanelContainer* p = panel();
    if (!p) return;
    if (!p->get_node_or_null("Scroll")) {
        auto* s = p->add_child<engine::ScrollContainer>("Scroll");
        s->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
        // The column is detached and handed straight to the scroll with its children intact. From
        // here on columna() finds it under "Scroll/Columna".
        if (engine::Node* c = p->get_node_or_null("Columna")) s->add_child(p->remove_child(c));
    }
    engine::Container* c = columna();
    if (!c) return;
    if (auto* col = dynamic_cast<engine::Control*>(c)) col->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    if (!c->get_node_or_null("Refrescar")) {
        auto* r = c->add_child<engine::Button>("Refrescar");
        r->set_theme_type_variation("BotonMenu");
        r->set_focus_mode(engine::FocusMode::All);
        r->set_custom_minimum_size(engine::Vector2(0, 50));
        r->pressed.connect(this, [this] { _refrescar(); });
        // Puts the button right below the card section: with TiendaArmas at index 3 it moves to 4.
        // Without that section it stays last, where it was added.
        if (engine::Node* tienda = c->get_node_or_null("TiendaArmas")) c->move_child(r, tienda->get_index() + 1);
    }
    _ajustar_layout();
}

// A positive ancho_prueba stands in for the window width here. The panel keeps a 60 unit margin
// within 320 to 1080: a width of 1920 gives 1080, 800 gives 740 and 300 gives 320.
void tiendas::_ajustar_layout(double ancho_prueba) {
    const engine::Vector2 ventana = get_viewport_rect().size;
    const double w = ancho_prueba > 0 ? ancho_prueba : ventana.x;
    const double h = ventana.y;
    if (engine::PanelContainer* p = panel())
        p->set_custom_minimum_size(engine::Vector2(std::min(1080.0, std::max(320.0, w - 60.0)), 0));
    // Leaves 150 units of the window's height outside the scroll but never goes below 240: a
    // height of 720 gives 570.
    if (engine::ScrollContainer* s = scroll()) s->set_custom_minimum_size(engine::Vector2(0, std::max(240.0, h - 150.0)));
    if (engine::GridContainer* g = rejilla()) g->set_columns(w >= 960.0 ? 3 : 2);
    _ajustar_fijos();
    // Stores the real window size, not the test width, because process() compares it with the real
    // size to decide when to lay out again.
    tamano_aplicado_ = ventana;
}

// The column count depends on how many buttons exist, so this must run again after any are added,
// as conectar_fijos() does. On a wide window four buttons give four columns; an empty grid or a
// single button still gives two.
void tiendas::_ajustar_fijos() {
    const double w = get_viewport_rect().size.x;
    engine::Container* c = columna();
    // One row of fixed upgrades on a wide window, two columns otherwise.
    if (auto* g = c ? dynamic_cast<engine::GridContainer*>(c->get_node_or_null("FijosPersonaje")) : nullptr)
        g->set_columns(w >= 960.0 ? std::max(2, g->get_child_count()) : 2);
}

// Replaces the whole set of cards and fills ids and botones together, which keeps their indices
// aligned. Captions stay empty until actualizar_tarjeta() writes them.
void tiendas::construir_tarjetas() {
    engine::GridContainer* g = rejilla();
    if (!g) return;
    for (engine::Node* hijo : g->get_children()) {
        // Renamed at once, so the new cards take their names.
        hijo->set_name("Retirada");
        // Deletion is deferred. A purchase can reach this point from the pressed handler of one of
        // these very cards, so deleting it at once would destroy the button while its signal is
        // still running.
        hijo->queue_free();
    }
    botones.clear();
    ids = disponibles();
    for (const std::string& id : ids) {
        auto* b = g->add_child<engine::Button>("Bono_" + id);
        b->set_theme_type_variation("BotonMenu");
        b->set_focus_mode(engine::FocusMode::All);
        b->set_custom_minimum_size(engine::Vector2(240, 195));
        b->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        auto* l = b->add_child<engine::Label>(TEXTO);
        l->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect, 10);
        l->set_autowrap_mode(engine::AutowrapMode::Word);
        l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
        l->set_vertical_alignment(engine::VerticalAlignment::Center);
        l->add_theme_font_size_override("font_size", 16);
        // The label covers the button, so it must let the mouse through or it would take the
        // clicks meant for the card.
        l->set_mouse_filter(engine::MouseFilter::Ignore);
        // The id is captured by value because ids is replaced on each rebuild; a reference into it
        // would dangle.
        b->pressed.connect(this, [this, id] { comprar_oferta(id); });
        botones.emplace_back(b);
    }
}

// The one place that brings the screen in line with the state, called after each purchase attempt
// whether it succeeded or not. Cards are rebuilt just when the offers differ in content or order,
// for example when "cadencia" drops out; otherwise the existing buttons are kept and only
// rewritten.
void tiendas::actualizar() {
    const std::vector<std::string> nuevas = disponibles();
    if (nuevas != ids || botones.size() != nuevas.size()) construir_tarjetas();
    ids = nuevas;

    engine::Dictionary cristales = E::divisas;
    if (auto* saldo = dynamic_cast<engine::Label*>(columna() ? columna()->get_node_or_null("Saldo") : nullptr))
        saldo->set_text(Formato::saldos(cristales, false));

    if (clase() == Clase::Arma) actualizar_especiales();
    if (clase() == Clase::Personaje) actualizar_fijos();
    for (size_t i = 0; i < botones.size(); ++i) actualizar_tarjeta(i);
    actualizar_refresco();
}

// Free uses replace the price in the caption while any remain: with 2 left it reads "REFRESCAR
// GRATIS · 2 USOS". Whether the button is enabled is decided by the state class, not by the number
// shown.
void tiendas::actualizar_refresco() {
    engine::Button* r = refrescar();
    if (!r) return;
    const char* clave = es_juego ? "juego" : es_personaje ? "personaje" : "arma";
    const char* palabras = es_juego ? "DE JUEGO" : es_personaje ? "DE PERSONAJE" : "DE ARMA";
    const int64_t gratis = E::refrescos_gratis_disponibles(clave);
    r->set_text(gratis > 0 ? engine::format("REFRESCAR GRATIS · %d USOS", entero(gratis))
                           : engine::format("REFRESCAR · %d CRISTALES %s", entero(precio_refresco()), palabras));
    r->set_disabled(!(es_juego ? E::puede_refrescar_juego() : E::puede_refrescar_tienda(es_personaje)));
    r->set_tooltip_text(HINT_REFRESCO);
}

// Works out what the next purchase would do without buying anything. The number of earlier
// purchases selects both the step and the price: after 2 purchases the card shows mejora(id, 2),
// costs precio(id, 2) and announces precio(id, 3) as the following price.
void tiendas::actualizar_tarjeta(size_t i) {
    engine::Button* b = i < botones.size() ? botones[i].get() : nullptr;
    if (!b || i >= ids.size()) return;
    const std::string& id = ids[i];
    const Clase k = clase();
    const engine::Dictionary valores = k == Clase::Juego       ? E::valores_juego()
                                       : k == Clase::Personaje ? E::valores_personaje()
                                                               : E::atributos_recuperados();
    const engine::Dictionary& contadores = k == Clase::Juego       ? E::compras_juego
                                           : k == Clase::Personaje ? E::compras_personaje
                                                                   : E::compras_arma;
    const std::vector<std::string>& compradas = k == Clase::Juego       ? E::adquiridas_juego
                                                : k == Clase::Personaje ? E::adquiridas_personaje
                                                                        : E::adquiridas_arma;
    // A missing or non-numeric entry falls back to a fixed starting value, so the arrow in the
    // caption has a number on both sides.
    double actual = valores.get(id).is_number() ? valores.get(id).as_real() : respaldo(id);
    const int64_t compras = E::compras_de(contadores, id);
    double despues = 0.0, coste = 0.0, siguiente = 0.0;
    std::string nombre;
    switch (k) {
    case Clase::Arma:
        despues = E::CONFIG_ARMAS->aplicar(id, actual, E::CONFIG_ARMAS->mejora(id, compras));
        coste = E::CONFIG_ARMAS->precio(id, compras);
        siguiente = E::CONFIG_ARMAS->precio(id, compras + 1);
        nombre = E::CONFIG_ARMAS->nombres.get_string(id, id);
        break;
    case Clase::Personaje:
        despues = E::CONFIG_PERSONAJE->aplicar(id, actual, E::CONFIG_PERSONAJE->mejora(id, compras));
        coste = E::CONFIG_PERSONAJE->precio(id, compras);
        siguiente = E::CONFIG_PERSONAJE->precio(id, compras + 1);
        nombre = E::CONFIG_PERSONAJE->nombres.get_string(id, id);
        break;
    case Clase::Juego:
        despues = E::CONFIG_JUEGO->aplicar(id, actual, E::CONFIG_JUEGO->mejora(id, compras));
        coste = E::CONFIG_JUEGO->precio(id, compras);
        siguiente = E::CONFIG_JUEGO->precio(id, compras + 1);
        nombre = E::CONFIG_JUEGO->nombres.get_string(id, id);
        break;
    }
    // An upgrade is at its cap when applying the next step leaves the value practically unchanged.
    // This must be tested on the raw result, before the next line replaces it for display.
    const bool tope = aproximadamente_igual(actual, despues);
    // Affects just the figure shown. With nothing acquired yet the card promises 2; after that it
    // promises one more than now, so 3 leads to 4.
    if (k == Clase::Juego && id == "multiplicacion") despues = E::total_juego("multiplicacion") == 0.0 ? 2.0 : actual + 1.0;

    Escala escala = k == Clase::Juego ? escala_juego(id) : k == Clase::Personaje ? escala_personaje(id) : escala_arma(id);
    // The pirate's damage is counted per pellet, in both the weapon and the character shop; the
    // scale factor stays as it was.
    if (id == "dano" && k != Clase::Juego && E::personaje_actual == "pirata") escala.unidad = "daño por perdigón";
    const char* palabras = k == Clase::Juego ? "de juego" : k == Clase::Personaje ? "de personaje" : "de arma";
    const std::string precio = tope ? std::string("MÁXIMO ALCANZADO")
                                    : engine::format("%s cristales %s", numero(coste).c_str(), palabras);
    // Both values are scaled only here. With factor 100, a change from 0.25 to 0.30 is shown as 25
    // → 30 followed by the unit.
    std::string texto = engine::format("%s · NIVEL %d\n%s → %s %s\n%s\nPróximo precio: %s",
                                       engine::to_upper(nombre).c_str(), entero(compras),
                                       numero(actual * escala.factor).c_str(), numero(despues * escala.factor).c_str(),
                                       escala.unidad, precio.c_str(), numero(siguiente).c_str());
    const bool comprada = contiene(compradas, id);
    if (comprada) texto += "\nADQUIRIDA · REFRESCA PARA VOLVER A COMPRAR";

    const bool sin_continuacion = E::continuacion.empty();
    // The comparison is strict, so a balance exactly equal to the price is enough.
    const bool corto = E::saldo(divisa()) < coste;
    b->set_disabled(comprada || tope || corto || sin_continuacion);
    poner_texto(b, texto);

    // Several reasons can hold at once and the first in this order is shown. A card that is
    // already bought and also too dear gives the balance message, while its caption still says it
    // was acquired.
    std::string hint = sin_continuacion ? "Empieza una partida para disponer de una continuación"
                       : tope           ? "Máximo alcanzado"
                       : corto          ? "Cristales insuficientes"
                       : comprada       ? "Comprada: refresca las cartas para volver a comprarla"
                                        : "Puedes comprar esta carta una vez hasta refrescar";
    if (k == Clase::Juego && id == "multiplicacion")
        hint += "\nCada adquisición de bonos tira tu suerte. Multiplica solo esa mejora. No afecta a armas ni rebotes.";
    if (k == Clase::Juego && id == "refresco_gratis")
        hint += "\nOtorga refrescos gratuitos independientes en cada tienda y en la selección de experiencia.";
    b->set_tooltip_text(hint);
}

namespace {

// A fixed-upgrade button with its caption label (a wrapped label sizes two
// lines; the button's own caption does not). Font size 0 keeps the theme's.
engine::Button* boton_fijo(engine::Container* padre, const std::string& nombre, engine::Vector2 minimo,
                           int tamano_fuente) {
    // The parent owns the button; the returned pointer is for wiring and placing it. The label
    // must carry the name TEXTO, since that is how poner_texto() finds it.
    auto* b = padre->add_child<engine::Button>(nombre);
    b->set_theme_type_variation("BotonMenu");
    b->set_focus_mode(engine::FocusMode::All);
    b->set_custom_minimum_size(minimo);
    b->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    auto* l = b->add_child<engine::Label>(tiendas::TEXTO);
    l->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect, 8);
    l->set_autowrap_mode(engine::AutowrapMode::Word);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    l->set_vertical_alignment(engine::VerticalAlignment::Center);
    if (tamano_fuente > 0) l->add_theme_font_size_override("font_size", tamano_fuente);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    return b;
}

}  // namespace

// The scene's two buttons serve every character: Rebotes sells the 50 drum to the gangster,
// pellets to the pirate and rebounds to the rest. This choice must match the one in
// actualizar_especiales(), or a caption would describe another purchase. Call it once per screen,
// because each call connects the handlers again.
void tiendas::conectar_especiales() {
    engine::Container* c = columna();
    auto* especiales = c ? dynamic_cast<engine::Container*>(c->get_node_or_null("Especiales")) : nullptr;
    if (!especiales) return;
    especiales->show();
    engine::Button* rebotes = boton("Especiales/Rebotes");
    engine::Button* doble = boton("Especiales/Doble");
    const std::string& p = E::personaje_actual;
    if (p == "ganster") {
        auto* recto = especiales->add_child<engine::Label>("CargadorRecto", "CARGADOR RECTO · HASTA 30 BALAS · INCLUIDO");
        recto->set_theme_type_variation("EtiquetaValor");
        recto->set_horizontal_alignment(engine::HorizontalAlignment::Center);
        auto* tambor = especiales->add_child<engine::Button>("Tambor100");
        tambor->set_theme_type_variation("BotonMenu");
        tambor->set_custom_minimum_size(engine::Vector2(0, 60));
        tambor->set_focus_mode(engine::FocusMode::All);
        // Taking Rebotes' index pushes that button down one place, so the next line must read its
        // index afresh. With Rebotes at 1 the order becomes label 1, Rebotes 2, Tambor100 3.
        especiales->move_child(recto, rebotes ? rebotes->get_index() : 0);
        if (rebotes) especiales->move_child(tambor, rebotes->get_index() + 1);
        tambor->pressed.connect(this, [this] { comprar_especial("cargador100"); });
        if (rebotes) rebotes->pressed.connect(this, [this] { comprar_especial("cargador50"); });
        if (doble) doble->pressed.connect(this, [this] { comprar_especial("doble"); });
        return;
    }
    if (p == "pirata") {
        engine::Button* carga = boton_fijo(especiales, "Carga", engine::Vector2(0, 65), 0);
        if (rebotes) especiales->move_child(carga, rebotes->get_index() + 1);
        carga->pressed.connect(this, [this] { comprar_fijo_pirata("cargas"); });
        if (rebotes) rebotes->pressed.connect(this, [this] { comprar_fijo_pirata("perdigones"); });
        if (doble) doble->pressed.connect(this, [this] { comprar_fijo_pirata("doble"); });
        return;
    }
    if (rebotes) rebotes->pressed.connect(this, [this] { comprar_especial("rebotes"); });
    if (doble) doble->pressed.connect(this, [this] { comprar_especial("doble"); });
}

// Rewrites the buttons that conectar_especiales() wired, with the same split by character. The
// state class decides what can be bought; the code here picks the wording.
void tiendas::actualizar_especiales() {
    engine::Button* rebotes = boton("Especiales/Rebotes");
    engine::Button* doble = boton("Especiales/Doble");
    const std::string& p = E::personaje_actual;
    auto poner = [](engine::Button* b, bool activo, const std::string& texto) {
        if (!b) return;
        // Set before the caption, because poner_texto() dims the label according to this flag.
        b->set_disabled(!activo);
        poner_texto(b, texto);
    };
    if (p == "ganster") {
        // Magazine level 1 stands for the 50 drum and 2 for the 100, so at level 2 both read as
        // acquired. The 500 and 1000 are part of the text, so a change of price has to be made
        // here as well.
        const int64_t t = E::nivel_cargador();
        poner(rebotes, E::puede_comprar_especial("cargador50"),
              t < 1 ? "TAMBOR 50 · 500 CRISTALES" : "TAMBOR 50 ADQUIRIDO");
        poner(boton("Especiales/Tambor100"), E::puede_comprar_especial("cargador100"),
              t < 2 ? "TAMBOR 100 · 1000 CRISTALES" : "TAMBOR 100 ADQUIRIDO");
        poner(doble, E::puede_comprar_especial("doble"),
              E::compras_de(E::compras_arma, "doble") > 0 ? "DOS THOMPSON ADQUIRIDAS" : "DOS THOMPSON · 1000 CRISTALES");
        return;
    }
    if (p == "pirata") {
        const int64_t perdigones = E::perdigones_pirata(), cargas = E::cargas_pirata();
        // The next value is held at the limit of 40 pellets, so at the limit it reads 40 → 40;
        // charges below do the same at 10.
        poner(rebotes, E::puede_comprar_fijo_pirata("perdigones"),
              engine::format("+1 PERDIGÓN · %d CRISTALES DE ARMA\n%d → %d perdigones", entero(E::precio_perdigones()),
                             entero(perdigones), entero(std::min<int64_t>(40, perdigones + 1))));
        poner(boton("Especiales/Carga"), E::puede_comprar_fijo_pirata("cargas"),
              engine::format("+1 CARGA · %d CRISTALES DE ARMA\n%d → %d cargas", entero(E::precio_cargas()),
                             entero(cargas), entero(std::min<int64_t>(10, cargas + 1))));
        poner(doble, E::puede_comprar_fijo_pirata("doble"),
              E::compras_de(E::compras_arma, "doble") > 0
                  ? std::string("DOS TRABUCOS ADQUIRIDOS")
                  : std::string("DOS TRABUCOS · 1000 CRISTALES DE ARMA\nMunición independiente · recarga conjunta"));
        return;
    }
    // The count of earlier purchases names the next one: 0 offers "REBOTE 1", 2 offers "REBOTE 3",
    // and from 3 on the button reads as acquired.
    const int64_t n = E::compras_de(E::compras_arma, "rebotes");
    poner(rebotes, E::puede_comprar_especial("rebotes"),
          n >= 3 ? std::string("3 REBOTES ADQUIRIDOS")
                 : engine::format("REBOTE %d · %d CRISTALES DE ARMA", entero(std::min<int64_t>(3, n + 1)),
                                  entero(E::precio_especial("rebotes"))));
    poner(doble, E::puede_comprar_especial("doble"),
          E::compras_de(E::compras_arma, "doble") > 0 ? "DOBLE PISTOLA ADQUIRIDA" : "DOBLE PISTOLA · 1000 CRISTALES DE ARMA");
}


// A button already in the scene is reused when its name equals the upgrade's id; otherwise one is
// created under that name. actualizar_fijos() finds the buttons by the same names. Meant to run
// once, since a second call would connect each handler twice.
void tiendas::conectar_fijos() {
    engine::Container* c = columna();
    auto* fijos = c ? dynamic_cast<engine::Container*>(c->get_node_or_null("FijosPersonaje")) : nullptr;
    if (!fijos) return;
    // Four in a row: a smaller face keeps five wrapped lines inside the button.
    // The pirate's five, all as narrow, wrap to six lines: taller, a face smaller.
    const bool cinco = E::personaje_actual == "pirata";
    const engine::Vector2 minimo(0, cinco ? 130 : 95);
    const int fuente = cinco ? 13 : 14;
    for (const std::string& id : E::CONFIG_PERSONAJE->FIJOS) {
        auto* b = dynamic_cast<engine::Button*>(fijos->get_node_or_null(id));
        if (!b) b = boton_fijo(fijos, id, minimo, fuente);
        b->pressed.connect(this, [this, id] { comprar_fijo(id); });
    }
    if (cinco) {
        auto* b = dynamic_cast<engine::Button*>(fijos->get_node_or_null("concentracion"));
        if (!b) b = boton_fijo(fijos, "concentracion", minimo, fuente);
        // Concentration is not driven by the configured list of fixed upgrades: it has its own
        // value, price and purchase call, and gets its own block in actualizar_fijos() too.
        b->pressed.connect(this, [this] { comprar_concentracion(); });
    }
    _ajustar_fijos();
}

// Unlike the offer cards, these buttons have no "already bought" state, so an upgrade can be
// bought again without a refresh until its cap, the balance or a missing continuation stops it.
void tiendas::actualizar_fijos() {
    engine::Container* c = columna();
    auto* fijos = c ? dynamic_cast<engine::Container*>(c->get_node_or_null("FijosPersonaje")) : nullptr;
    if (!fijos) return;
    const engine::Dictionary valores = E::valores_personaje();
    const double saldo = E::saldo("cristales_personaje");
    const bool sin_continuacion = E::continuacion.empty();
    for (const std::string& id : E::CONFIG_PERSONAJE->FIJOS) {
        auto* b = dynamic_cast<engine::Button*>(fijos->get_node_or_null(id));
        if (!b) continue;
        const double actual = datos_recurso::real(valores, id, 0.0);
        // The step is asked for without the purchase count, unlike mejora() on the cards; the
        // count affects just the price and the level shown.
        const double despues = E::CONFIG_PERSONAJE->aplicar(id, actual, E::CONFIG_PERSONAJE->aumento(id));
        const bool maximo = aproximadamente_igual(actual, despues);
        const int64_t compras = E::compras_de(E::compras_personaje, id);
        const double coste = E::CONFIG_PERSONAJE->precio(id, compras);
        // Display copies, so the conversions below leave the cap test on raw values. The unit set
        // next applies to any id that none of the branches handles.
        double a = actual, d = despues;
        std::string unidad = " daño menos";
        if (id == "suerte" || id == "esquiva") {
            a *= 100;
            d *= 100;
            unidad = "%";
        } else if (id == "recuperacion") {
            unidad = " vida/s";
        } else if (id == "punteria") {
            // Aim is stored as degrees taken off a base of 12, but shown as the spread that
            // remains: going from 3 to 4 reads 9 → 8, so a falling number is an improvement.
            a = 12 - a;
            d = 12 - d;
            unidad = "° dispersión";
        }
        const std::string estado = maximo ? std::string("MÁXIMO ALCANZADO")
                                          : engine::format("%s cristales de personaje", numero(coste).c_str());
        b->set_disabled(maximo || saldo < coste || sin_continuacion);
        poner_texto(b, engine::format("%s · NIVEL %d\n%s → %s%s\n%s",
                                      engine::to_upper(E::CONFIG_PERSONAJE->nombres.get_string(id, id)).c_str(),
                                      entero(compras), numero(a).c_str(), numero(d).c_str(), unidad.c_str(),
                                      estado.c_str()));
        b->set_tooltip_text(HINT_FIJO);
    }
    if (E::personaje_actual != "pirata") return;
    auto* b = dynamic_cast<engine::Button*>(fijos->get_node_or_null("concentracion"));
    if (!b) return;
    // Here a smaller value is better: each level narrows the cone by one degree down to 10. From
    // 12 the caption shows 12 → 11, and from 10.4 it shows 10.4 → 10.
    const double actual = E::concentracion_pirata();
    const std::string estado = actual <= 10.0 ? std::string("MÁXIMO ALCANZADO")
                                              : engine::format("%s cristales de personaje",
                                                               numero(static_cast<double>(E::precio_concentracion())).c_str());
    b->set_disabled(!E::puede_comprar_concentracion());
    poner_texto(b, engine::format("CONCENTRACIÓN · NIVEL %d\n%s° → %s° de cono\n%s",
                                  entero(E::compras_de(E::compras_personaje, "concentracion")), numero(actual).c_str(),
                                  numero(std::max(10.0, actual - 1.0)).c_str(), estado.c_str()));
    b->set_tooltip_text(HINT_CONCENTRACION);
}

// Adapts the scene's texts for the gangster and the pirate; other characters keep them as written.
// Matching is case-sensitive, so just the upper-case words are replaced. ready() runs it before
// the captions and balance are filled in.
void tiendas::reescribir_textos() {
    const std::string& p = E::personaje_actual;
    if (p != "ganster" && p != "pirata") return;
    engine::Container* c = columna();
    if (!c) return;
    for (engine::Label* l : c->find_children_of_type<engine::Label>("*", true)) {
        // Captions inside buttons belong to the buttons.
        if (dynamic_cast<engine::Button*>(l->get_parent())) continue;
        std::string texto = l->get_text();
        reemplazar_todo(texto, "PISTOLA", p == "ganster" ? "THOMPSON" : "TRABUCO");
        reemplazar_todo(texto, "VAQUERO", p == "ganster" ? "GÁNSTER" : "PIRATA");
        l->set_text(texto);
    }
}

// Passes the text through when the last save raised no error. Otherwise SIN_GUARDAR wraps it and
// must hold two string placeholders, for the message first and the error second.
std::string tiendas::con_guardado(std::string texto) {
    if (E::error_guardado.empty()) return texto;
    // The purchase stands in memory; the player must not read "guardada".
    return engine::format(SIN_GUARDAR, texto.c_str(), E::error_guardado.c_str());
}

// Shared feedback after a successful purchase. A factor of 1 means no luck bonus and skips the
// effect; a missing message label loses the text but not the sound.
void tiendas::informar(const std::string& texto, int64_t factor) {
    SonidoFX::reproducir(this, "mejora");
    if (auto* m = dynamic_cast<engine::Label*>(columna() ? columna()->get_node_or_null("Mensaje") : nullptr))
        m->set_text(texto);
    if (factor > 1) EfectoSuerte::mostrar(this, factor);
}

// An index beyond the current offers is ignored.
void tiendas::_comprar_indice(size_t i) {
    if (i < ids.size()) comprar_oferta(ids[i]);
}

// The id may be a reference into ids, as when _comprar_indice() calls this, so it must not be read
// after actualizar(), which can replace that list. The multiplier is read right after the purchase
// because it describes the latest one.
void tiendas::comprar_oferta(const std::string& id) {
    const bool hecho = es_juego ? E::comprar_mejora_juego(id)
                       : es_personaje ? E::comprar_mejora_personaje(id)
                                      : E::comprar_mejora_arma(id);
    if (hecho) {
        const int64_t f = E::ultimo_multiplicador;
        informar(f > 1 ? engine::format(MENSAJE_SUERTE, entero(f)) : con_guardado(MENSAJE_COMPRA), f);
    }
    actualizar();
}

// Goes through the same state call as the character offers, so the id alone tells a fixed upgrade
// from a card.
void tiendas::comprar_fijo(const std::string& id) {
    if (E::comprar_mejora_personaje(id)) {
        const int64_t f = E::ultimo_multiplicador;
        informar(f > 1 ? engine::format(MENSAJE_SUERTE, entero(f)) : con_guardado(MENSAJE_COMPRA), f);
    }
    actualizar();
}

// Serves the pirate's pellets, charges and second gun, told apart by the id.
void tiendas::comprar_fijo_pirata(const std::string& id) {
    if (E::comprar_fijo_pirata(id)) {
        const int64_t f = E::ultimo_multiplicador;
        informar(f > 1 ? engine::format(MENSAJE_SUERTE, entero(f)) : con_guardado(MENSAJE_TRABUCO), f);
    }
    actualizar();
}

void tiendas::comprar_concentracion() {
    if (E::comprar_concentracion()) {
        const int64_t f = E::ultimo_multiplicador;
        informar(f > 1 ? engine::format(MENSAJE_SUERTE_CONCENTRACION, entero(f)) : con_guardado(MENSAJE_CONCENTRACION),
                 f);
    }
    actualizar();
}

// Passes a factor of 1, so special purchases show no luck effect.
void tiendas::comprar_especial(const std::string& id) {
    if (E::comprar_especial(id)) informar(con_guardado(MENSAJE_ESPECIAL), 1);
    actualizar();
}

// Only a refresh that went through plays the sound and changes the message. If the new offers
// equal the old ones, actualizar() keeps the buttons and just updates them.
void tiendas::_refrescar() {
    const bool hecho = es_juego ? E::refrescar_ofertas_juego()
                       : es_personaje ? E::refrescar_ofertas_personaje()
                                      : E::refrescar_ofertas_arma();
    if (hecho) {
        SonidoFX::reproducir(this, "mejora");
        if (auto* m = dynamic_cast<engine::Label*>(columna() ? columna()->get_node_or_null("Mensaje") : nullptr))
            m->set_text(con_guardado(MENSAJE_REFRESCO));
    }
    actualizar();
}

// Compares sizes each frame, so a resized window is laid out again on the next frame and an
// unchanged one costs a single comparison.
void tiendas::process(double delta) {
    entre_fases::registrar_tiempo(delta);
    if (get_viewport_rect().size != tamano_aplicado_) _ajustar_layout();
}

void tiendas::unhandled_input(engine::InputEvent& event) {
    if (!event.is_action_pressed("ui_cancel")) return;
    // Marked before leaving, so the same key press is not also acted on elsewhere. The destination
    // is the same as for the Volver button.
    event.handled = true;
    E::abrir_preparacion();
}
