/*
 * Builds the options screen, ties its controls to the game's global settings and guards the way
 * out while changes are unsaved. crear() lays out named nodes, enter_tree() finds them by those
 * names and connects them once, and mostrar() takes a snapshot of the settings before it fills the
 * controls and shows the screen. A control writes its setting at once, and hay_cambios() then
 * compares the live settings with the snapshot. guardar() replaces the snapshot after a successful
 * write, while descartar() applies it again. Refreshes set the controls without signals, so they
 * do not count as changes.
 */
#include "scripts/ui/opciones.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "engine/os/os.h"
#include "engine/render/texture.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "engine/ui/accept_dialog.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/slider.h"
#include "engine/ui/style_box.h"
#include "engine/ui/tab_container.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/compilacion_info.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/paleta_ui.h"
#include "scripts/ui/preferencias_juego.h"

namespace {

using engine::Color;
using engine::Vector2;

// One row of the sound tab: the channel and the texts it shows.
struct Canal {
    // Ending of the row's node names: "FX" gives VolumenFX, ActivarFX, ValorFX and EstadoFX.
    // crear() builds the names with it and the lookups repeat them, so both sides have to agree.
    const char* sufijo;
    // Functions rather than stored values, so each call reads the channel's present state.
    double (*volumen)();
    bool (*activado)();
    void (*configurar)();
    void (*cambiar_volumen)(double);
    void (*activar)(bool);
    // The button's hint names what a press will do, so it depends on activado() alone. The state
    // texts below also depend on the volume.
    const char* pista_activo;
    const char* pista_inactivo;
    const char* estado_audible;
    const char* estado_mudo;
};

// crear() pairs these entries by index with its own list of visible names, so a change of order or
// length here has to be made there too. The signal handlers keep references to the entries, which
// works because the array lives as long as the program.
const Canal CANALES[] = {
    {"General", [] { return SonidoGeneral::volumen; }, [] { return SonidoGeneral::activado; },
     &SonidoGeneral::configurar, &SonidoGeneral::cambiar_volumen, &SonidoGeneral::activar, "Silenciar todo",
     "Activar sonido general", "Sonido general activado", "Todo el sonido silenciado"},
    {"FX", [] { return SonidoFX::volumen; }, [] { return SonidoFX::activado; }, &SonidoFX::configurar,
     &SonidoFX::cambiar_volumen, &SonidoFX::activar, "Silenciar efectos", "Activar efectos", "Efectos activados",
     "Efectos silenciados"},
    {"Musica", [] { return SonidoMusica::volumen; }, [] { return SonidoMusica::activado; },
     &SonidoMusica::configurar, &SonidoMusica::cambiar_volumen, &SonidoMusica::activar, "Silenciar música",
     "Activar música", "Música activada", "Música silenciada"},
};

// Null when no node has that name or when the node is of another type, so callers test the result
// before using it.
template <typename T>
T* hijo(const engine::Node* raiz, const std::string& nombre) {
    return dynamic_cast<T*>(raiz->find_child(nombre));
}

// The theme's accent wins; the default palette stands in when the theme defines none.
Color acento_de(const engine::Control* c) {
    if (c->has_theme_color("acento", "Ui")) return c->get_theme_color("acento", "Ui");
    return PaletaUI{}.acento;
}

// The margins are given as left, top, right, bottom.
std::shared_ptr<engine::StyleBoxFlat> caja(const Color& fondo, double izq, double arriba, double der,
                                           double abajo) {
    auto s = std::make_shared<engine::StyleBoxFlat>();
    s->bg_color = fondo;
    s->content_margin = {izq, arriba, der, abajo};
    return s;
}

// The parent owns the new control, here and in the two helpers below; the returned pointer is just
// for further setup.
engine::CheckButton* interruptor(engine::Container* padre, const char* nombre, const char* texto) {
    auto* b = padre->add_child<engine::CheckButton>(nombre, texto);
    b->set_focus_mode(engine::FocusMode::All);
    return b;
}

engine::Button* boton(engine::Container* padre, const char* nombre, const char* texto) {
    auto* b = padre->add_child<engine::Button>(nombre, texto);
    b->set_theme_type_variation("BotonMenu");
    b->set_focus_mode(engine::FocusMode::All);
    b->set_custom_minimum_size(Vector2(190, 0));
    return b;
}

// Labels ignore the mouse by default here; one that needs a tooltip has to set its filter again,
// as the build label in crear() does.
engine::Label* etiqueta(engine::Container* padre, const char* nombre, const char* variacion, std::string texto = {}) {
    auto* l = padre->add_child<engine::Label>(nombre, std::move(texto));
    l->set_theme_type_variation(variacion);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    return l;
}

}  // namespace

opciones::opciones(std::string name) : panel_opciones(std::move(name)) {
    // Options are previewed over a paused match.
    set_process_mode(engine::ProcessMode::Always);
}

opciones::~opciones() = default;

// Makes nodes and layout but connects nothing; that waits for enter_tree(). The node names are the
// contract with the rest of the class: after a rename, the lookups return null and the control
// silently stops working.
std::unique_ptr<opciones> opciones::crear() {
    auto pantalla = std::make_unique<opciones>("Opciones");
    pantalla->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // The root takes the mouse for the whole screen, while the veil and the centring container
    // ignore it, so clicks beside the panel end at the root.
    pantalla->set_mouse_filter(engine::MouseFilter::Stop);
    auto* velo = pantalla->add_child<engine::ColorRect>("Velo", Color(0.0, 0.0, 0.0, 0.6));
    velo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    velo->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* centro = pantalla->add_child<engine::CenterContainer>("CentroOpciones");
    centro->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    centro->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* marco = centro->add_child<engine::PanelContainer>("PanelOpciones");
    marco->set_theme_type_variation("PanelGrande");
    auto* columna = marco->add_child<engine::VBoxContainer>("CajaOpciones");
    columna->add_theme_constant_override("separation", 12);
    auto* titulo = etiqueta(columna, "TituloOpciones", "EtiquetaGrande", "OPCIONES");
    titulo->set_horizontal_alignment(engine::HorizontalAlignment::Center);
    // The default accent is a placeholder until sincronizar() paints the line with the theme's
    // own.
    auto* filete = columna->add_child<engine::ColorRect>("FileteOpciones", PaletaUI{}.acento);
    filete->set_custom_minimum_size(Vector2(0, 3));
    filete->set_mouse_filter(engine::MouseFilter::Ignore);

    auto* pestanas = columna->add_child<engine::TabContainer>("Pestanas");
    pestanas->set_custom_minimum_size(Vector2(660, 300));

    auto* juego = pestanas->add_child<engine::VBoxContainer>("Juego");
    juego->add_theme_constant_override("separation", 10);
    interruptor(juego, "PantallaCompleta", "Pantalla completa");
    interruptor(juego, "PanelDepuracion", "Panel de depuración (F3)");
    interruptor(juego, "PanelesNiveles", "Paneles de niveles y estadísticas");
    interruptor(juego, "RepeticionMuerte", "Repetición de la muerte");
    auto* fila_camara = juego->add_child<engine::HBoxContainer>("FilaCamara");
    fila_camara->add_theme_constant_override("separation", 16);
    etiqueta(fila_camara, "EtiquetaCamara", "EtiquetaValor", "Cámara");
    auto* camara = fila_camara->add_child<engine::OptionButton>("Camara");
    // The order matters: index 1 means first person both in conectar_controles() and in
    // sincronizar().
    camara->add_item("Isométrica");
    camara->add_item("Primera persona");
    camara->select(0);
    camara->set_focus_mode(engine::FocusMode::All);
    camara->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);

    auto* sonido = pestanas->add_child<engine::VBoxContainer>("Sonido");
    sonido->add_theme_constant_override("separation", 8);
    const char* nombres[] = {"General", "Efectos", "Música"};
    for (int i = 0; i < 3; ++i) {
        const std::string s = CANALES[i].sufijo;
        auto* fila = sonido->add_child<engine::HBoxContainer>("Fila" + s);
        fila->add_theme_constant_override("separation", 12);
        auto* nombre = etiqueta(fila, ("Nombre" + s).c_str(), "EtiquetaValor", nombres[i]);
        nombre->set_custom_minimum_size(Vector2(110, 0));
        auto* activar = fila->add_child<engine::Button>("Activar" + s);
        activar->set_toggle_mode(true);
        activar->set_focus_mode(engine::FocusMode::All);
        activar->set_custom_minimum_size(Vector2(44, 36));
        activar->set_expand_icon(true);
        auto* volumen = fila->add_child<engine::HSlider>("Volumen" + s);
        // The slider works in whole percent, while the channels take a fraction: position 35 is
        // sent on as 0.35.
        volumen->set_min(0);
        volumen->set_max(100);
        volumen->set_step(1);
        volumen->set_focus_mode(engine::FocusMode::All);
        volumen->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        volumen->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        auto* valor = etiqueta(fila, ("Valor" + s).c_str(), "EtiquetaValor");
        valor->set_custom_minimum_size(Vector2(70, 0));
        valor->set_horizontal_alignment(engine::HorizontalAlignment::Right);
        etiqueta(sonido, ("Estado" + s).c_str(), "EtiquetaTenue");
    }
    // Titles go by index, so both tabs have to exist by now. The environment tabs are added
    // afterwards and start at index 2, which enfocar_pestana() relies on.
    pestanas->set_tab_title(0, "Juego y pantalla");
    pestanas->set_tab_title(1, "Sonido");
    crear_pestanas_ambiente(pestanas);

    auto* botones = columna->add_child<engine::HBoxContainer>("BotonesOpciones");
    botones->set_alignment(engine::BoxContainer::Alignment::Center);
    botones->add_theme_constant_override("separation", 12);
    boton(botones, "GuardarOpciones", "GUARDAR");
    boton(botones, "DescartarOpciones", "DESCARTAR");
    boton(botones, "CerrarOpciones", "VOLVER");

    auto* pie = columna->add_child<engine::HBoxContainer>("PieOpciones");
    pie->add_theme_constant_override("separation", 16);
    auto* privacidad = pie->add_child<engine::Button>("Privacidad", "Política de privacidad");
    privacidad->set_flat(true);
    privacidad->set_focus_mode(engine::FocusMode::All);
    auto* compilacion = etiqueta(pie, "Compilacion", "EtiquetaPequena");
    compilacion->set_mouse_filter(engine::MouseFilter::Pass);  // so its hint shows
    compilacion->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    compilacion->set_horizontal_alignment(engine::HorizontalAlignment::Right);

    pantalla->hide();
    return pantalla;
}

void opciones::enter_tree() {
    panel_opciones::enter_tree();
    // A screen put back into the tree keeps its connections and dialogs; running the rest again
    // would double them.
    if (conectado_) return;
    conectado_ = true;
    std::string error;
    altavoz_ = engine::Texture2D::load(ICONO_ALTAVOZ, &error);
    silenciado_ = engine::Texture2D::load(ICONO_SILENCIADO, &error);
    mostrar_compilacion();
    conectar_controles();
    conectar_ambiente();
    preparar_consulta_ubicacion();
    actualizar_ambiente();
    actualizar_sonido();
    crear_dialogos();
    // Until mostrar() has taken a snapshot there is nothing to compare with, so this leaves save
    // and discard disabled.
    actualizar_cambios();
}

void opciones::conectar_controles() {
    // Runs the given action first and compares afterwards, so that the buttons reflect the value
    // just written. The action is copied into the handler, because this local helper is gone by
    // the time a signal arrives.
    auto al_cambiar = [this](const char* nombre, auto accion) {
        if (auto* b = hijo<engine::BaseButton>(this, nombre))
            b->toggled.connect(this, [this, accion](bool on) {
                accion(on);
                actualizar_cambios();
            });
    };
    al_cambiar("PantallaCompleta", [](bool on) { EstadoPartida::aplicar_pantalla_completa(on); });
    al_cambiar("PanelDepuracion", [](bool on) { EstadoPartida::mostrar_depuracion(on); });
    al_cambiar("PanelesNiveles", [](bool on) { EstadoPartida::paneles_niveles = on; });
    al_cambiar("RepeticionMuerte", [](bool on) { EstadoPartida::repeticion_muerte = on; });
    if (auto* camara = hijo<engine::OptionButton>(this, "Camara"))
        camara->item_selected.connect(this, [this](int indice) {
            EstadoPartida::camara_primera_persona = indice == 1;
            actualizar_cambios();
        });

    for (const Canal& canal : CANALES) {
        const std::string s = canal.sufijo;
        if (auto* v = hijo<engine::HSlider>(this, "Volumen" + s))
            v->value_changed.connect(this, [this, &canal](double valor) {
                canal.cambiar_volumen(valor / 100.0);
                // Redraws the icon, percentage and state text. It sets the slider without a
                // signal, so this handler does not call itself again.
                actualizar_sonido();
                actualizar_cambios();
            });
        if (auto* a = hijo<engine::BaseButton>(this, "Activar" + s))
            a->toggled.connect(this, [this, &canal](bool on) {
                canal.activar(on);
                actualizar_sonido();
                actualizar_cambios();
            });
    }

    // The focus moves into the new tab, so keyboard users do not stay on a control of the tab they
    // left.
    if (auto* p = hijo<engine::TabContainer>(this, "Pestanas"))
        p->tab_changed.connect(this, [this](int indice) {
            actualizar_estilo_pestanas();
            enfocar_pestana(indice);
        });
    auto al_pulsar = [this](const char* nombre, auto accion) {
        if (auto* b = hijo<engine::BaseButton>(this, nombre)) b->pressed.connect(this, accion);
    };
    al_pulsar("CerrarOpciones", [this] { solicitar_volver(); });
    al_pulsar("GuardarOpciones", [this] { guardar(); });
    al_pulsar("DescartarOpciones", [this] { descartar(); });
    al_pulsar("Privacidad", [this] { abrir_privacidad(); });
}

void opciones::crear_dialogos() {
    // The guard offers three ways on: save and leave, stay, or discard and leave.
    // solicitar_volver() opens it when changes are pending.
    auto* c = add_child<engine::ConfirmationDialog>("Confirmacion");
    c->set_title(TITULO_CONFIRMACION);
    c->text_width = 500;
    c->set_text(TEXTO_CONFIRMACION);
    c->set_ok_button_text(BOTON_GUARDAR_Y_VOLVER);
    c->set_cancel_button_text(BOTON_SEGUIR_EDITANDO);
    c->add_button(BOTON_DESCARTAR_Y_VOLVER, true, "descartar");
    c->get_panel()->set_custom_minimum_size(Vector2(540, 180));
    // The guard closes itself only once the save went through.
    c->hide_on_ok = false;
    // The guard is hidden before the save, so that the error dialog guardar() opens on failure
    // does not share the screen with it. In that case cerrar is not emitted and the options stay
    // open with their changes.
    c->confirmed.connect(this, [this] {
        if (confirmacion_) confirmacion_->hide();
        if (guardar()) cerrar.emit();
    });
    c->custom_action.connect(this, [this](const std::string& accion) {
        // The string has to match the action name given to add_button() above.
        if (accion != "descartar") return;
        descartar();
        if (confirmacion_) confirmacion_->hide();
        // Emitted last because descartar() ends up in sincronizar(), which calls show(); a host
        // that hides the screen on cerrar would otherwise see it shown again.
        cerrar.emit();
    });
    confirmacion_ = c;

    auto* e = add_child<engine::AcceptDialog>("ErrorGuardado");
    e->set_text(TEXTO_ERROR_GUARDADO);
    error_guardado_ = e;
}

void opciones::mostrar_compilacion() {
    auto* etiqueta = hijo<engine::Label>(this, "Compilacion");
    if (!etiqueta) return;
    std::shared_ptr<const CompilacionInfo> info = CompilacionInfo::cargar();
    // Without build information the label still gets a fixed text and hint, so it is not left
    // blank.
    if (!info) {
        etiqueta->set_text(CompilacionInfo::TEXTO_SIN_SELLO);
        etiqueta->set_tooltip_text(CompilacionInfo::DETALLE_SIN_SELLO);
        return;
    }
    etiqueta->set_text(info->texto());
    etiqueta->set_tooltip_text(info->detalle());
}

// The three snapshots belong together: descartar() puts back the preferences, the clock and the
// random variations as they were at the same moment.
void opciones::tomar_referencia() {
    referencia_ = PreferenciasJuego::actuales();  // a Dictionary copy is deep
    referencia_reloj_ = AmbienteJuego::capturar_reloj();
    referencia_variaciones_ = AmbienteJuego::capturar_variaciones();
}

// The snapshot comes before the controls are filled, so the comparison at the end starts with no
// differences. sincronizar() is what makes the screen visible.
void opciones::mostrar() {
    mostrar_compilacion();
    tomar_referencia();
    sincronizar();
    actualizar_cambios();
}

bool opciones::dialogo_abierto() const {
    return (confirmacion_ && confirmacion_->is_visible()) || (error_guardado_ && error_guardado_->is_visible());
}

void opciones::solicitar_volver() {
    // Comes before the dialog test, so a location query is cancelled even when a dialog then keeps
    // the screen open.
    cancelar_ubicacion();
    // A second request to go back while a dialog is open is dropped, so the guard is not opened
    // twice and cannot be bypassed.
    if (dialogo_abierto()) return;
    if (hay_cambios()) {
        if (confirmacion_) confirmacion_->popup();
        return;
    }
    cerrar.emit();
}

// Compares values, not actions: switching the camera to first person and back leaves nothing to
// save. An empty snapshot means the screen has not been shown yet and counts as unchanged.
bool opciones::hay_cambios() const {
    return !referencia_.empty() && !(referencia_ == PreferenciasJuego::actuales());
}

void opciones::actualizar_cambios() {
    const bool cambios = hay_cambios();
    for (const char* nombre : {"GuardarOpciones", "DescartarOpciones"})
        if (auto* b = hijo<engine::BaseButton>(this, nombre)) b->set_disabled(!cambios);
}

bool opciones::guardar() {
    const engine::IoResult r = PreferenciasJuego::guardar();
    if (!r) {
        // The dialog's text is fixed; the terminal gets the reason.
        engine::log_error("No se pudieron guardar las opciones: " + r.cause());
        if (error_guardado_) error_guardado_->popup();
        // Returning before tomar_referencia() keeps the old snapshot, so the changes still count
        // as pending and can be saved again or discarded.
        return false;
    }
    // What was just written becomes the new baseline, which disables both buttons and makes a
    // later discard return to this point.
    tomar_referencia();
    actualizar_cambios();
    return true;
}

void opciones::descartar() {
    cancelar_ubicacion();
    // Cleared after the cancel, so that no text set by cancelling stays on the screen.
    estado_ubicacion_.clear();
    if (!referencia_.empty()) {
        // The preferences go first and the clock and variations after them, so the two restores
        // have the last word over whatever applying the preferences does to the environment.
        PreferenciasJuego::aplicar(referencia_);
        // The clock goes on from where it stood, the random draws resume.
        AmbienteJuego::restaurar_reloj(referencia_reloj_);
        AmbienteJuego::restaurar_variaciones(referencia_variaciones_);
    }
    sincronizar();
    actualizar_cambios();
}

void opciones::sincronizar() {
    // Sets the switch without its signal; otherwise filling the screen would run the handlers from
    // conectar_controles() and write the settings again.
    auto poner = [this](const char* nombre, bool valor) {
        if (auto* b = hijo<engine::BaseButton>(this, nombre)) b->set_pressed_no_signal(valor);
    };
    poner("PantallaCompleta", EstadoPartida::pantalla_completa);
    poner("PanelDepuracion", EstadoPartida::panel_depuracion);
    poner("PanelesNiveles", EstadoPartida::paneles_niveles);
    poner("RepeticionMuerte", EstadoPartida::repeticion_muerte);
    // select() does not notify, so this never counts as the player's choice.
    if (auto* camara = hijo<engine::OptionButton>(this, "Camara")) camara->select(EstadoPartida::camara_primera_persona ? 1 : 0);
    // This path repeats the nesting built in crear(), so moving or renaming a container there has
    // to be followed here.
    if (auto* filete = dynamic_cast<engine::ColorRect*>(
            get_node_or_null("CentroOpciones/PanelOpciones/CajaOpciones/FileteOpciones")))
        filete->set_color(acento_de(this));
    actualizar_sonido();
    actualizar_ambiente();
    actualizar_estilo_pestanas();
    // Shown before the focus is set, so the request goes to a control on a visible screen.
    show();
    if (auto* p = hijo<engine::TabContainer>(this, "Pestanas")) enfocar_pestana(p->get_current_tab());
}

void opciones::actualizar_sonido() {
    for (const Canal& canal : CANALES) {
        // Runs before the channel is read, so volume and switch are taken after its setup.
        canal.configurar();
        const std::string s = canal.sufijo;
        const double volumen = canal.volumen();
        const bool activo = canal.activado();
        // A channel that is on with volume 0 counts as silent: it gets the muted icon and text,
        // while the button stays pressed and its hint still offers to mute.
        const bool audible = activo && volumen > 0.0;
        if (auto* v = hijo<engine::HSlider>(this, "Volumen" + s)) v->set_value_no_signal(volumen * 100.0);
        if (auto* a = hijo<engine::Button>(this, "Activar" + s)) {
            a->set_pressed_no_signal(activo);
            a->set_icon(audible ? altavoz_ : silenciado_);
            a->set_tooltip_text(activo ? canal.pista_activo : canal.pista_inactivo);
        }
        // Rounded rather than cut off: 0.29 * 100.0 is slightly below 29 in floating point, and a
        // plain cast would show 28 %.
        if (auto* l = hijo<engine::Label>(this, "Valor" + s))
            l->set_text(engine::format("%d %%", static_cast<int>(std::lround(volumen * 100.0))));
        if (auto* l = hijo<engine::Label>(this, "Estado" + s))
            l->set_text(audible ? canal.estado_audible : canal.estado_mudo);
    }
}

// The overrides are built from the current accent, so they are set again each time the screen is
// filled or the tab changes.
void opciones::actualizar_estilo_pestanas() {
    auto* p = hijo<engine::TabContainer>(this, "Pestanas");
    if (!p) return;
    const Color acento = acento_de(this);
    // A dark tint of the accent: a component of 1.0 becomes 0.16, at 95 % opacity.
    const Color fondo_activo(acento.r * 0.16, acento.g * 0.16, acento.b * 0.16, 0.95);
    p->add_theme_font_size_override("font_size", 20);
    p->add_theme_stylebox_override("panel", caja(Color(0.035, 0.035, 0.035, 0.45), 16, 18, 16, 14));
    auto seleccionada = caja(fondo_activo, 24, 12, 24, 12);
    // The accent line along the bottom sets the selected tab apart from a hovered one, which has
    // the same background.
    seleccionada->border_width[engine::SIDE_BOTTOM] = 2;
    seleccionada->border_color = acento;
    p->add_theme_stylebox_override("tab_selected", seleccionada);
    p->add_theme_stylebox_override("tab_hovered", caja(fondo_activo, 24, 12, 24, 12));
    p->add_theme_stylebox_override("tab_unselected", caja(Color(0.06, 0.06, 0.06, 0.65), 24, 12, 24, 12));
}

// Picks the first control of the first two tabs; indices from 2 up belong to the environment tabs,
// which choose their own.
void opciones::enfocar_pestana(int indice) {
    if (indice >= 2) {
        enfocar_pestana_ambiente(indice);
        return;
    }
    const char* nombre = indice == 0 ? "PantallaCompleta" : "ActivarGeneral";
    if (auto* c = hijo<engine::Control>(this, nombre)) c->grab_focus();
}

// Tries the address in the data resource first, then the page shipped with the game. Empty when
// the resource is missing or is not a dictionary, which also skips the shipped page, or when
// neither source gives an address.
std::string opciones::url_privacidad() {
    std::optional<engine::Variant> datos = engine::ResourceLoader::load(RUTA_AJUSTES);
    if (!datos || !datos->is_dictionary()) return {};
    std::string url = datos->as_dictionary().get_string("url_privacidad");
    if (!url.empty()) return url;
    // No address set: the page shipped in the package in use, as a file address.
    const std::string pagina = engine::Package::path(PAGINA_PRIVACIDAD);
    if (pagina.empty() || !engine::file_system::is_file(pagina)) return {};
    url = "file://";
    static constexpr char HEX[] = "0123456789ABCDEF";
    // Read as unsigned char because isalnum() needs a non-negative value and because the shift
    // below has to give an index from 0 to 15 for bytes above 127 too.
    for (unsigned char c : pagina) {
        const bool tal_cual = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (tal_cual) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    return url;
}

bool opciones::abrir_privacidad() {
    const std::string url = url_privacidad();
    // With no address the browser is not called and the result is false.
    return !url.empty() && engine::OS::open_url(url);
}
