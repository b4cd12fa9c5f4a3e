/*
 * Builds the in-match display as a tree of named controls and keeps it in step with two kinds of
 * snapshot: the player readout, pulled through the adapter from process, and the run state, pushed
 * in through actualizar_meta. Both paths drop a snapshot equal to the last one shown, and
 * otherwise reach their labels and bars by name through hijo, which caches what it finds; a child
 * that isn't there is skipped. One-time setup sits in preparar, run by whichever comes first of
 * enter_tree, configurar and mostrar_aviso_nivel, and it expects the tree from crear to be in
 * place. The level notice lives outside that tree's margin and fades on its own timer.
 */
#include "scripts/ui/hud_partida.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/base_button.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/range.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/adaptador_personaje.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/ilustraciones_armas.h"
#include "scripts/ui/personaje_ui.h"

using engine::Color;
using engine::Control;
using engine::Dictionary;
using engine::Label;
using engine::ProgressBar;
using engine::Variant;

namespace {

// The picture of one cartridge mark (generated with the weapon pictures).
constexpr const char* ICONO_CARTUCHO = "assets/ui/iconos/cartucho_v1.png";

int64_t entero(const Variant& v) { return datos_recurso::a_entero(v, 0); }

// Gives "— / —", shown for a pair of figures as soon as either half is unknown.
std::string mitad_vacia() { return std::string(hud_partida::VACIO) + " / " + hud_partida::VACIO; }

// Accepts a null bar, so callers can pass a failed lookup straight in. The maximum goes in before
// the value, so that a value above the previous maximum meets the new range and not the old one.
void barra(ProgressBar* b, double valor, double maximo) {
    if (!b) return;
    b->set_max(maximo);
    b->set_value(valor);
}

// --- building the control tree
template <class T>
T* anadir(Control* padre, const char* nombre) {
    auto* c = padre->add_child<T>(std::string(nombre));
    return c;
}

Label* etiqueta(Control* padre, const char* nombre, const char* variacion, std::string texto = {}) {
    auto* l = anadir<Label>(padre, nombre);
    l->set_theme_type_variation(variacion);
    l->set_text(std::move(texto));
    return l;
}

// The percentage is off because each bar made here has a label of its own below it with the exact
// figures.
ProgressBar* barra_nueva(Control* padre, const char* nombre, const char* variacion, double ancho, double alto) {
    auto* b = anadir<ProgressBar>(padre, nombre);
    b->set_theme_type_variation(variacion);
    b->set_show_percentage(false);
    b->set_step(0.0);
    b->set_custom_minimum_size({ancho, alto});
    return b;
}

// An empty control that takes up the spare room along one axis. In the top row one stands on each
// side of the boss block, which holds the outer groups at the edges even while that block is
// hidden.
Control* espacio(Control* padre, const char* nombre, bool horizontal) {
    auto* e = anadir<Control>(padre, nombre);
    if (horizontal)
        e->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    else
        e->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    return e;
}

void separacion(Control* caja, int pixeles) { caja->add_theme_constant_override("separation", pixeles); }

// The names given here are what the rest of the class searches for, at any depth below the HUD.
// Each must stay unique in the tree and match the string used in the update methods; a mismatch
// raises no error, the control just stops being updated.
void construir_arbol(hud_partida& hud) {
    auto* margen = anadir<engine::MarginContainer>(&hud, "Margen");
    margen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    for (const char* lado : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        margen->add_theme_constant_override(lado, 14);
    auto* marco = anadir<engine::VBoxContainer>(margen, "Marco");

    // Top row: the character, the boss bar in the middle, the run on the right.
    auto* superior = anadir<engine::HBoxContainer>(marco, "FilaSuperior");
    separacion(superior, 12);
    auto* personaje = anadir<engine::PanelContainer>(superior, "GrupoSupIzquierda");
    personaje->set_size_flags_vertical(engine::SIZE_SHRINK_BEGIN);
    auto* caja_personaje = anadir<engine::HBoxContainer>(personaje, "CajaPersonaje");
    separacion(caja_personaje, 10);
    auto* marco_retrato = anadir<engine::PanelContainer>(caja_personaje, "MarcoRetrato");
    marco_retrato->set_theme_type_variation("MarcoRetrato");
    marco_retrato->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    auto* retrato = anadir<engine::TextureRect>(marco_retrato, "Retrato");
    retrato->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    retrato->set_stretch_mode(engine::TextureStretch::KeepAspectCentered);
    retrato->set_custom_minimum_size({68, 68});
    auto* datos_personaje = anadir<engine::VBoxContainer>(caja_personaje, "DatosPersonaje");
    datos_personaje->set_alignment(engine::BoxContainer::Alignment::Center);
    etiqueta(datos_personaje, "Nombre", "EtiquetaNombre");
    barra_nueva(datos_personaje, "BarraVida", "BarraVida", 220, 14);
    etiqueta(datos_personaje, "ValorVida", "EtiquetaPequena", mitad_vacia());

    espacio(superior, "EspacioIzquierdo", true);
    auto* jefe = anadir<engine::VBoxContainer>(superior, "CentroJefe");
    jefe->set_size_flags_vertical(engine::SIZE_SHRINK_BEGIN);
    etiqueta(jefe, "NombreJefe", "EtiquetaTitulo")->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    barra_nueva(jefe, "BarraJefe", "BarraVida", 360, 16);
    etiqueta(jefe, "ValorJefe", "EtiquetaPequena")->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    // Hidden until actualizar_meta gets a boss with a name, a life and a maximum life.
    jefe->hide();
    espacio(superior, "EspacioDerecho", true);

    auto* partida = anadir<engine::PanelContainer>(superior, "GrupoSupDerecha");
    partida->set_size_flags_vertical(engine::SIZE_SHRINK_BEGIN);
    auto* caja_partida = anadir<engine::VBoxContainer>(partida, "CajaPartida");
    auto* fila_fase = anadir<engine::HBoxContainer>(caja_partida, "FilaFase");
    separacion(fila_fase, 12);
    etiqueta(fila_fase, "Fase", "EtiquetaTitulo")->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    auto* pausa = anadir<engine::Button>(fila_fase, "BotonPausa");
    pausa->set_text("PAUSA");
    pausa->set_theme_type_variation("BotonHud");
    // Takes no keyboard focus, so a key pressed during play can't trigger the pause by way of a
    // focused button.
    pausa->set_focus_mode(engine::FocusMode::None);
    etiqueta(caja_partida, "Oleada", "EtiquetaValor");
    auto* saldos = anadir<engine::GridContainer>(caja_partida, "Saldos");
    saldos->set_columns(2);
    saldos->add_theme_constant_override("h_separation", 14);
    const char* const filas[][2] = {{"TituloMonedas", "MONEDAS"},
                                    {"TituloCristales", "CRISTALES DE ARMA"},
                                    {"TituloCristalesPersonaje", "CRISTALES DE PERSONAJE"},
                                    {"TituloCristalesJuego", "CRISTALES DE JUEGO"}};
    // Runs parallel to filas: entry i names the value label that belongs to title i. The grid has
    // two columns, so title and value must be added in turn to land side by side.
    const char* const valores[] = {"Monedas", "Cristales", "CristalesPersonaje", "CristalesJuego"};
    for (int i = 0; i < 4; ++i) {
        etiqueta(saldos, filas[i][0], "EtiquetaTenue", filas[i][1]);
        auto* valor = etiqueta(saldos, valores[i], "EtiquetaValor", hud_partida::VACIO);
        valor->set_horizontal_alignment(engine::HorizontalAlignment::Right);
        valor->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    }

    espacio(marco, "EspacioCentral", false);

    // Bottom row: the weapon on the left, level and statistics on the right.
    auto* inferior = anadir<engine::HBoxContainer>(marco, "FilaInferior");
    separacion(inferior, 12);
    auto* grupo_arma = anadir<engine::HBoxContainer>(inferior, "GrupoInfIzquierda");
    grupo_arma->set_size_flags_vertical(engine::SIZE_SHRINK_END);
    auto* placa = anadir<engine::PanelContainer>(grupo_arma, "PlacaArma");
    auto* caja_arma = anadir<engine::HBoxContainer>(placa, "CajaArma");
    separacion(caja_arma, 10);
    // Reached by the full path in RUTA_ICONO_ARMA, not by a name search. Renaming or re-nesting
    // any container from Margen down to here means changing that constant too, or the icon
    // silently stops being set.
    auto* icono = anadir<engine::TextureRect>(caja_arma, "IconoArma");
    icono->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    icono->set_stretch_mode(engine::TextureStretch::KeepAspectCentered);
    icono->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    icono->set_custom_minimum_size({46, 46});
    auto* datos_arma = anadir<engine::VBoxContainer>(caja_arma, "DatosArma");
    separacion(datos_arma, 2);
    etiqueta(datos_arma, "Arma", "EtiquetaValor", hud_partida::VACIO);
    etiqueta(datos_arma, "Municion", "EtiquetaPequena", mitad_vacia());
    etiqueta(datos_arma, "EstadoArma", "EtiquetaTenue", hud_partida::VACIO);
    auto* cartuchos = anadir<engine::HBoxContainer>(datos_arma, "Cartuchos");
    separacion(cartuchos, 3);
    // construir_cartuchos reads the picture path back from this metadata, so the row itself
    // decides how its marks look.
    cartuchos->set_meta("icono", ICONO_CARTUCHO);

    espacio(inferior, "EspacioInferior", true);
    auto* grupo_nivel = anadir<engine::PanelContainer>(inferior, "GrupoInfDerecha");
    grupo_nivel->set_size_flags_vertical(engine::SIZE_SHRINK_END);
    auto* caja_nivel = anadir<engine::VBoxContainer>(grupo_nivel, "CajaNivel");
    etiqueta(caja_nivel, "Nivel", "EtiquetaTitulo");
    barra_nueva(caja_nivel, "BarraXp", "BarraXp", 240, 12);
    etiqueta(caja_nivel, "ValorXp", "EtiquetaPequena", mitad_vacia());
    etiqueta(caja_nivel, "EstadisticasFase", "EtiquetaTenue");
}

}  // namespace

hud_partida::hud_partida() : hud_partida("HUD") {}

hud_partida::hud_partida(std::string nombre) : Control(std::move(nombre)) {}

// Defined here because the header only forward-declares adaptador_personaje, and destroying the
// unique_ptr to it needs the complete type.
hud_partida::~hud_partida() = default;

// The constructors leave the HUD without children; the tree is built here. It has to be complete
// before preparar runs, since that sets the pointer filters and connects the pause button just
// once.
std::unique_ptr<hud_partida> hud_partida::crear() {
    auto hud = std::make_unique<hud_partida>("HUD");
    hud->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    construir_arbol(*hud);
    return hud;
}

// A hit builds no std::string, because the map's std::less<> can compare its keys with a
// string_view. A stale entry is replaced by the result of the new search or, when that finds
// nothing, erased. The map is mutable so that const lookups can fill it.
engine::Node* hud_partida::buscar_hijo(const char* nombre) const {
    // Kept while it is still ours and still has that name; else searched again.
    auto it = hijos_.find(std::string_view(nombre));
    if (it != hijos_.end()) {
        Node* n = it->second.get();
        if (n && n->get_name() == nombre && is_ancestor_of(n)) return n;
    }
    Node* n = find_child(nombre, true);
    if (n)
        hijos_[nombre] = engine::ObjectRef<Node>(n);
    else if (it != hijos_.end())
        hijos_.erase(it);
    return n;
}

template <class T>
T* hud_partida::hijo(const char* nombre) const {
    // Null both when no child has the name and when the child found isn't a T, so callers need a
    // single check.
    return dynamic_cast<T*>(buscar_hijo(nombre));
}

Label* hud_partida::aviso_nivel() const { return aviso_.get(); }

void hud_partida::enter_tree() {
    Control::enter_tree();
    preparar();
}

// What entering the tree does, once, whichever comes first: entering or
// being configured (the controller may configure the HUD before it enters).
void hud_partida::preparar() {
    // A second run would connect the pause button twice and add a second notice label. The flag
    // goes up before the work starts, so a call that comes back in during setup returns at once.
    if (preparado_) return;
    preparado_ = true;
    set_mouse_filter(engine::MouseFilter::Ignore);
    // Walks the whole subtree, passing through nodes that aren't controls, so that buttons alone
    // stop the pointer. Controls added after this walk, the cartridge marks and the notice, aren't
    // covered by it and set Ignore themselves.
    std::function<void(Node*)> filtrar = [&](Node* nodo) {
        for (Node* n : nodo->get_children()) {
            if (auto* c = dynamic_cast<Control*>(n))
                c->set_mouse_filter(dynamic_cast<engine::BaseButton*>(c) ? engine::MouseFilter::Stop
                                                                         : engine::MouseFilter::Ignore);
            filtrar(n);
        }
    };
    filtrar(this);
    // The HUD pauses nothing itself; it hands the press on through its own signal.
    if (auto* boton = hijo<engine::BaseButton>("BotonPausa")) boton->pressed.connect(this, [this] { pausa_pedida.emit(); });
    leer_colores();
    // cartuchos_construidos_ starts at -1, so 0 doesn't count as already built: this call clears
    // the row and records 0.
    construir_cartuchos(0);

    auto* aviso = add_child<Label>("AvisoNivel");
    aviso->set_theme_type_variation("EtiquetaGrande");
    aviso->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    aviso->set_vertical_alignment(engine::VerticalAlignment::Center);
    // With all anchors at the bottom centre, the offsets alone give the box: 440 wide, 40 high,
    // its lower edge 110 above the bottom. cubrir sets the same numbers when it uncovers the HUD,
    // so change both together.
    aviso->set_anchors(0.5, 1.0, 0.5, 1.0);
    aviso->set_offsets(-220, -150, 220, -110);
    aviso->add_theme_color_override("font_shadow_color", Color(0, 0, 0, 0.85));
    aviso->add_theme_constant_override("shadow_offset_x", 2);
    aviso->add_theme_constant_override("shadow_offset_y", 2);
    aviso->set_mouse_filter(engine::MouseFilter::Ignore);
    // Made invisible through alpha instead of hide, because mostrar_aviso_nivel and process work
    // on this same value.
    aviso->modulate.a = 0.0;
    aviso_ = engine::ObjectRef<Label>(aviso);

    // Gives the labels that were created without text, such as Fase and Nivel, their first content
    // before any run state arrives.
    actualizar_meta(Dictionary());
}

void hud_partida::on_theme_changed() {
    Control::on_theme_changed();
    leer_colores();
}

// Looks for the named colours of type "Ui" first. Failing that, the accent comes from the border
// of BotonHud's focus box, if that is a flat one, and the faint tone from EtiquetaTenue's font
// colour. Where nothing matches, or without a theme, the value held so far stays, which at first
// is the header's default.
void hud_partida::leer_colores() {
    const std::shared_ptr<engine::Theme>& tema = get_theme();
    if (!tema) return;
    if (tema->has_color("acento", "Ui")) {
        acento_ = tema->get_color("acento", "Ui");
    } else if (auto* plana = dynamic_cast<engine::StyleBoxFlat*>(tema->get_stylebox("focus", "BotonHud").get())) {
        acento_ = plana->border_color;
    }
    if (tema->has_color("texto_tenue", "Ui"))
        tenue_ = tema->get_color("texto_tenue", "Ui");
    else if (tema->has_color("font_color", "EtiquetaTenue"))
        tenue_ = tema->get_color("font_color", "EtiquetaTenue");
}

void hud_partida::configurar(engine::Node* personaje, std::shared_ptr<const PersonajeUI> ficha) {
    preparar();
    personaje_ = engine::ObjectRef<engine::Node>(personaje);
    ficha_ = std::move(ficha);
    // Dropped before the new sheet is looked at, so that a null sheet doesn't leave the previous
    // character's adapter running.
    adaptador_.reset();
    if (ficha_) {
        if (std::shared_ptr<engine::Theme> tema = ficha_->tema_ui()) set_theme(tema);
        if (auto* nombre = hijo<Label>("Nombre")) nombre->set_text(ficha_->nombre);
        if (auto* retrato = hijo<engine::TextureRect>("Retrato")) retrato->set_texture(ficha_->textura_retrato());
        adaptador_ = ficha_->crear_adaptador();
    }
    // Must follow set_theme and come before the update below, which lights the marks in these
    // colours.
    leer_colores();
    // Forgetting the last readout and the icon key forces a full refresh. Otherwise a new
    // character with the same figures would be taken as already shown, and the marks would keep
    // the previous theme's colours.
    hay_lectura_ = false;
    ultima_lectura_ = {};
    clave_icono_.clear();
    actualizar_desde_juego();
}

void hud_partida::process(double delta) {
    // The timer matters just under the mobile profile; without it the readout is taken on every
    // call. It starts at 0, so the first frame updates at once.
    temporizador_movil_ -= delta;
    // A hair of slack, so three 1/60 s frames do reach the 0.05 s.
    if (!PerfilMovil::activo || temporizador_movil_ <= 1e-9) {
        actualizar_desde_juego();
        // Restarted at the full interval, not topped up by it, so one long frame leaves no backlog
        // of updates to catch up on.
        temporizador_movil_ = INTERVALO_MOVIL;
    }
    // Runs outside the mobile throttle, so the fade stays smooth. Of the 1.6 s, the first 1.0 s
    // shows full alpha, as the quotient is clamped to 1; then it falls, and with 0.3 s left alpha
    // is 0.5. Stopping the time at exactly 0 makes the last step write alpha 0.
    if (tiempo_aviso_ > 0.0) {
        tiempo_aviso_ = std::max(0.0, tiempo_aviso_ - delta);
        if (Label* aviso = aviso_.get()) aviso->modulate.a = std::clamp(tiempo_aviso_ / FUNDIDO_AVISO, 0.0, 1.0);
    }
}

// The icon depends on the sheet and the run state, not on the adapter, so it is refreshed even
// when there is none. In that case the player's figures stay as they were.
void hud_partida::actualizar_desde_juego() {
    actualizar_icono_arma();
    if (adaptador_) actualizar(adaptador_->lectura(personaje_.get()));
}

void hud_partida::actualizar_icono_arma() {
    if (!ficha_) return;
    const std::string& id = ficha_->id;
    // Just "ganster" has tiers: the "cargadores" entry held to 0..2, so a 5 gives the key
    // "ganster:2". Other sheets stay at ":0". The entry is read afresh on each call, so a change
    // shows at the next update.
    const int64_t tier =
        id == "ganster" ? std::clamp<int64_t>(entero(EstadoPartida::compras_arma.get("cargadores")), 0, 2) : 0;
    const std::string clave = id + ":" + std::to_string(tier);
    if (clave == clave_icono_) return;
    // Stored before the load, so a picture that fails is logged once and not tried again every
    // frame. Another attempt needs a different key, or configurar, which clears it.
    clave_icono_ = clave;
    auto* icono = dynamic_cast<engine::TextureRect*>(get_node_or_null(RUTA_ICONO_ARMA));
    if (!icono) return;
    const std::string ruta = ilustraciones_armas::arma(id, tier);
    std::string error;
    std::shared_ptr<engine::Texture2D> textura = engine::Texture2D::load(ruta, &error);
    if (!textura) engine::log_error("No se pudo cargar la ilustración del arma " + ruta + ": " + error);
    // After a failed load this sets a null texture, so the previous weapon's picture doesn't stay
    // up under the new tooltip.
    icono->set_texture(textura);
    if (id == "ganster") {
        icono->set_custom_minimum_size({72, 46});
        icono->set_tooltip_text("THOMPSON · " + ilustraciones_armas::nombre_cargador(tier));
    } else if (id == "pirata") {
        icono->set_custom_minimum_size({64, 46});
        icono->set_tooltip_text("TRABUCO PIRATA · PERDIGONES");
    } else {
        icono->set_custom_minimum_size({46, 46});
        icono->set_tooltip_text("REVÓLVER");
    }
}

void hud_partida::actualizar(const Dictionary& datos) { actualizar(LecturaHud::de_diccionario(datos)); }

void hud_partida::actualizar(const LecturaHud& datos) {
    // hay_lectura_ tells "nothing shown yet" from a blank readout, which would otherwise equal the
    // initial ultima_lectura_ and never be drawn.
    if (hay_lectura_ && datos == ultima_lectura_) return;
    hay_lectura_ = true;
    ultima_lectura_ = datos;

    auto* barra_vida = hijo<ProgressBar>("BarraVida");
    auto* valor_vida = hijo<Label>("ValorVida");
    if (!datos.vida || !datos.vida_maxima) {
        barra(barra_vida, 0, 1);
        if (valor_vida) valor_vida->set_text(mitad_vacia());
    } else {
        // The floor of 1 keeps clamp's bounds in order and the bar's range above zero when the
        // maximum is 0 or negative. The label shows the raw figures: 120 of 100 fills the bar and
        // reads "120.00 / 100.00".
        const double maximo = std::max(1.0, *datos.vida_maxima);
        barra(barra_vida, std::clamp(*datos.vida, 0.0, maximo), maximo);
        if (valor_vida) valor_vida->set_text(Formato::decimal(*datos.vida) + " / " + Formato::decimal(*datos.vida_maxima));
    }

    auto* arma = hijo<Label>("Arma");
    if (arma) arma->set_text(datos.arma ? *datos.arma : VACIO);

    auto* texto_municion = hijo<Label>("Municion");
    const bool recargando = datos.recarga && *datos.recarga > 0.0;
    if (!datos.municion || !datos.municion_maxima) {
        if (texto_municion) texto_municion->set_text(mitad_vacia());
    } else {
        const int64_t balas = *datos.municion;
        const int64_t capacidad = *datos.municion_maxima;
        // Both counts share one capacity: 5 and 3 of 6 read "D: 5/6" above "I: 3/6". The marks
        // below follow balas, the D figure, alone.
        if (datos.municion_izquierda) {
            if (texto_municion)
                texto_municion->set_text(engine::format("D: %lld/%lld\nI: %lld/%lld", static_cast<long long>(balas),
                                                        static_cast<long long>(capacidad),
                                                        static_cast<long long>(*datos.municion_izquierda),
                                                        static_cast<long long>(capacidad)));
            // Overrides stay on a label until removed, so the single-count branch takes them off
            // again; without that the small type would outlast the two-line readout.
            if (arma) arma->add_theme_font_size_override("font_size", 16);
            if (texto_municion) texto_municion->add_theme_font_size_override("font_size", 14);
        } else {
            if (texto_municion)
                texto_municion->set_text(engine::format("%lld / %lld", static_cast<long long>(balas),
                                                        static_cast<long long>(capacidad)));
            if (arma) arma->remove_theme_font_size_override("font_size");
            if (texto_municion) texto_municion->remove_theme_font_size_override("font_size");
        }
        // Build first, then light: encender_cartuchos works from the marks it finds in the row.
        construir_cartuchos(capacidad);
        encender_cartuchos(balas, capacidad, recargando);
    }

    if (auto* estado = hijo<Label>("EstadoArma")) {
        // The order of the tests is the priority. Reloading comes before an empty magazine, so 0
        // rounds with 1.25 s to go reads "RECARGANDO 1.25 s", and "SIN MUNICIÓN" appears when no
        // reload is running.
        if (!datos.recarga)
            estado->set_text(VACIO);
        else if (recargando)
            estado->set_text("RECARGANDO " + Formato::decimal(*datos.recarga) + " s");
        else if (datos.municion && *datos.municion == 0)
            estado->set_text("SIN MUNICIÓN");
        else if (datos.objetivo)
            estado->set_text("EN POSICIÓN");
        else
            estado->set_text("LISTO");
    }
}

void hud_partida::construir_cartuchos(int64_t capacidad) {
    // Remembers the capacity, not the number of marks, so going from 30 to 40 rebuilds the row
    // although both give ten marks.
    if (capacidad == cartuchos_construidos_) return;
    cartuchos_construidos_ = capacidad;
    auto* fila = hijo<Control>("Cartuchos");
    if (!fila) return;
    for (Node* viejo : fila->get_children()) {
        // Freed at once, so the new marks take the old names.
        fila->remove_child(viejo).reset();
    }
    std::shared_ptr<engine::Texture2D> icono;
    const std::string ruta = fila->get_meta("icono").as_string();
    if (!ruta.empty()) icono = engine::Texture2D::load(ruta);
    // A larger magazine still gets ten marks, each standing for several rounds; a negative
    // capacity gives none.
    const int64_t n = std::clamp<int64_t>(capacidad, 0, MAXIMO_CARTUCHOS);
    for (int64_t i = 1; i <= n; ++i) {
        auto* marca = fila->add_child<engine::TextureRect>(engine::format("Cartucho%lld", static_cast<long long>(i)));
        marca->set_texture(icono);
        marca->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
        marca->set_stretch_mode(engine::TextureStretch::KeepAspectCentered);
        marca->set_custom_minimum_size({10, 20});
        marca->set_mouse_filter(engine::MouseFilter::Ignore);
    }
}

void hud_partida::encender_cartuchos(int64_t balas, int64_t capacidad, bool recargando) {
    auto* fila = hijo<Control>("Cartuchos");
    if (!fila) return;
    const std::vector<Node*> marcas = fila->get_children();
    const int64_t n = static_cast<int64_t>(marcas.size());
    // At least 1, as it is the divisor below. With 30 rounds on 10 marks, 20 rounds light (200 +
    // 29) / 30 = 7 and a single round still lights (10 + 29) / 30 = 1, so the last mark goes out
    // with the last round. More rounds than the capacity simply light the whole row, since the
    // loop ends at n.
    const int64_t c = std::max<int64_t>(1, capacidad);
    // ceil(balas / c × n) in whole numbers, so 3 of 10 never rounds up to 4.
    const int64_t encendidas = std::max<int64_t>(0, (std::max<int64_t>(0, balas) * n + c - 1) / c);
    // The faint tone at 35 % alpha marks a spent cartridge. During a reload the whole row takes
    // it, however many rounds are left.
    const Color apagado(tenue_.r, tenue_.g, tenue_.b, 0.35);
    for (int64_t i = 0; i < n; ++i)
        if (auto* marca = dynamic_cast<engine::CanvasItem*>(marcas[static_cast<std::size_t>(i)]))
            marca->modulate = (i < encendidas && !recargando) ? acento_ : apagado;
}

void hud_partida::actualizar_meta(const Dictionary& meta) { actualizar_meta(MetaHud::de_diccionario(meta)); }

void hud_partida::actualizar_meta(const MetaHud& meta) {
    // Same guard as for the player readout: the flag lets a first snapshot through even if it
    // equals the default one.
    if (hay_meta_ && meta == ultima_meta_) return;
    hay_meta_ = true;
    ultima_meta_ = meta;

    const std::string prefijo = meta.prueba ? "PRUEBA · " : "";
    const std::string vacio = VACIO;
    auto numero = [&](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : vacio; };
    if (auto* fase = hijo<Label>("Fase")) fase->set_text(prefijo + "FASE " + numero(meta.fase));
    if (auto* oleada = hijo<Label>("Oleada")) {
        // Without a wave total the number stands alone: wave 2 reads "OLEADA 2", and with a total
        // of 5 "OLEADA 2 / 5".
        if (!meta.oleada)
            oleada->set_text("OLEADA " + vacio);
        else if (!meta.oleadas)
            oleada->set_text("OLEADA " + std::to_string(*meta.oleada));
        else
            oleada->set_text("OLEADA " + std::to_string(*meta.oleada) + " / " + std::to_string(*meta.oleadas));
    }
    // These two balances always hold a number in the snapshot; Monedas and Cristales are optional
    // and fall back to the dash, so unknown isn't shown as 0.00.
    if (auto* l = hijo<Label>("CristalesJuego")) l->set_text(Formato::decimal(meta.cristales_juego));
    if (auto* l = hijo<Label>("CristalesPersonaje")) l->set_text(Formato::decimal(meta.cristales_personaje));
    if (auto* l = hijo<Label>("Monedas")) l->set_text(meta.monedas ? Formato::decimal(*meta.monedas) : vacio);
    if (auto* l = hijo<Label>("Cristales")) l->set_text(meta.cristales ? Formato::decimal(*meta.cristales) : vacio);
    if (auto* nivel = hijo<Label>("Nivel")) nivel->set_text("NIVEL " + numero(meta.nivel));

    auto* valor_xp = hijo<Label>("ValorXp");
    if (!meta.experiencia || !meta.experiencia_maxima) {
        barra(hijo<ProgressBar>("BarraXp"), 0, 1);
        if (valor_xp) valor_xp->set_text(mitad_vacia());
    } else {
        const double xp = *meta.experiencia;
        // Same rule as for life: the bar is clamped, the label is not, so 150 of 100 fills the bar
        // and reads "150.00 / 100.00 XP".
        const double maximo = std::max(1.0, *meta.experiencia_maxima);
        barra(hijo<ProgressBar>("BarraXp"), std::clamp(xp, 0.0, maximo), maximo);
        if (valor_xp)
            valor_xp->set_text(Formato::decimal(xp) + " / " + Formato::decimal(*meta.experiencia_maxima) + " XP");
    }

    // A boss lacking its name or either figure counts as no boss. The labels then keep their old
    // text, but the hidden parent covers them, and the next boss overwrites them.
    const bool hay_jefe = !meta.jefe_nombre.empty() && meta.jefe_vida && meta.jefe_vida_maxima;
    if (auto* centro = hijo<engine::CanvasItem>("CentroJefe")) centro->set_visible(hay_jefe);
    if (hay_jefe) {
        if (auto* l = hijo<Label>("NombreJefe")) l->set_text(meta.jefe_nombre);
        const double maximo = std::max(1.0, *meta.jefe_vida_maxima);
        barra(hijo<ProgressBar>("BarraJefe"), std::clamp(*meta.jefe_vida, 0.0, maximo), maximo);
        if (auto* l = hijo<Label>("ValorJefe"))
            l->set_text(Formato::decimal(*meta.jefe_vida) + " / " + Formato::decimal(*meta.jefe_vida_maxima));
    }

    if (auto* l = hijo<Label>("EstadisticasFase")) {
        const EstadisticasFaseHud& e = meta.estadisticas;
        // The casts make the arguments fit %lld on platforms where int64_t isn't long long. The
        // temporary strings behind c_str live until the whole statement ends, so the pointers are
        // valid while the text is formatted.
        l->set_text(engine::format("Reintentos: %lld\nOleada máxima: %lld\nTiempo con vida: %s\nTotal en fase: %s",
                                   static_cast<long long>(e.reintentos), static_cast<long long>(e.oleada_maxima),
                                   formato_tiempo(static_cast<double>(e.vida_segundos)).c_str(),
                                   formato_tiempo(static_cast<double>(e.total_segundos)).c_str()));
    }
}

void hud_partida::mostrar_aviso_nivel(int64_t nivel) {
    // Makes sure the label exists even when a level is announced before the HUD has entered the
    // tree. A further call during the fade goes back to full alpha and the full 1.6 s.
    preparar();
    if (Label* aviso = aviso_.get()) {
        aviso->set_text("NIVEL " + std::to_string(nivel));
        aviso->modulate.a = 1.0;
    }
    tiempo_aviso_ = DURACION_AVISO;
}

// The notice keeps its 440 by 40 box and just moves: its lower edge is 18 above the bottom when
// covered, 110 otherwise. Hiding Margen takes the pause button away too. The update methods don't
// look at visibility, so values written meanwhile are there when the panels return.
void hud_partida::cubrir(bool cubierto) {
    // The panels all hang from the one margin; the notice hangs beside it.
    if (auto* margen = dynamic_cast<engine::CanvasItem*>(get_node_or_null("Margen"))) margen->set_visible(!cubierto);
    // Over the card panel the notice drops into the strip below it, clear of its buttons.
    if (Label* aviso = aviso_.get()) aviso->set_offsets(-220, cubierto ? -58 : -150, 220, cubierto ? -18 : -110);
}

std::string hud_partida::formato_tiempo(double segundos) {
    // Whole seconds; negative and non-finite durations count as 0.
    const double s = std::isfinite(segundos) ? std::max(0.0, segundos) : 0.0;
    // The cap keeps the cast within long long, as converting a larger double is undefined.
    // Fractions are cut off: 3725.9 becomes 3725 and prints "01:02:05". Two digits are a minimum
    // width, so 100 hours print as "100:00:00".
    const auto total = static_cast<long long>(std::min(s, 9.0e15));
    return engine::format("%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
}
