// The clock and location, sky and wind, and weather tabs of the options
// screen. Every control writes its AmbienteJuego setting at once and runs
// cambiar_ambiente(), so a running level follows even while paused.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/format.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/option_button.h"
#include "engine/ui/slider.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/tab_container.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/opciones.h"

namespace {

using engine::Vector2;
using A = AmbienteJuego;

// Alpha that atenuar() gives a locked row; an editable row returns to 1.0. It changes only the
// look, while the lock itself is set by rango().
constexpr double OPACIDAD_BLOQUEADA = 0.45;

// One of the five weather kinds with an on flag, a random flag and a strength.
struct Fenomeno {
    // Part of every control name of the kind: crear_pestanas_ambiente() builds "Activar",
    // "Intensidad", "Valor" and the rest with it, and the later lookups by name join the same
    // pieces. A changed suffix must still match in all of those places, because a lookup that
    // finds nothing is skipped silently.
    const char* sufijo;     // Calor, Niebla, ...
    const char* nombre;     // row caption
    const char* aleatorio;  // name of the random toggle
    const char* texto_aleatorio;
    // The three pointers aim at static members of AmbienteJuego, so they are plain addresses that
    // stay valid for the whole run. The table is const, yet handlers write the settings through it
    // and actualizar_ambiente() reads their current values.
    bool* activo;
    bool* es_aleatorio;
    double* porcentaje;
    // Placed directly before `texto` in the note, so it has to end with a space.
    const char* prefijo;  // note while its random flag is set
    const char* texto;
    bool fila_atenuada;  // only the rain row dims with a locked slider
};

// The order here is the order of the rows on the weather tab, and the index is what
// mostrar_nota_fenomeno() takes. The first entry is the one whose note shows when the tab is
// built, and enfocar_pestana_ambiente() names its toggle as the first focus.
const Fenomeno FENOMENOS[] = {
    {"Calor", "Calor", "CalorAleatoria", "Aleatorio", &A::calor_activo, &A::calor_aleatorio, &A::porcentaje_calor,
     "Calor en episodios aleatorios; no inicia uno por sí solo. ",
     "Distorsión del aire y espejismos sobre el suelo. Se atenúa con lluvia, humedad, nubes, niebla y arena; "
     "desaparece de noche. Sin daño por calor.",
     false},
    {"Niebla", "Niebla", "NieblaAleatoria", "Aleatoria", &A::niebla_activa, &A::niebla_aleatoria,
     &A::porcentaje_niebla, "Niebla en episodios aleatorios; no inicia uno por sí sola. ",
     "Bruma fría y bancos lentos. El viento la dispersa y la arena mezcla su tono. Sin cambios al combate.", false},
    {"Arena", "Arena", "ArenaAleatoria", "Aleatoria", &A::arena_activa, &A::arena_aleatoria, &A::porcentaje_arena,
     "Arena en episodios aleatorios; no inicia uno por sí sola. ",
     "Bruma ocre, ráfagas y granos arrastrados por el viento. No se permite en la ciudad. La lluvia y la humedad "
     "la atenúan.",
     false},
    {"Tormenta", "Tormenta", "TormentaAleatoria", "Aleatoria", &A::tormenta_activa, &A::tormenta_aleatoria,
     &A::porcentaje_tormenta, "Tormenta en episodios aleatorios de 1–3 min, con calma de 5–10 min. ",
     "Relámpagos lejanos y truenos con retraso. Añade lluvia y nubes según la intensidad. Sonido controlado por FX.",
     false},
    {"Lluvia", "Lluvia", "LluviaAleatoria", "Aleatoria", &A::lluvia_activa, &A::lluvia_aleatoria,
     &A::porcentaje_lluvia,
     "Aparece en episodios aleatorios de 1–3 min, con 5–10 min de calma; la intensidad varía dentro del episodio. ",
     "Añade gotas, salpicaduras y nubosidad mínima. El suelo se moja y seca gradualmente; el viento inclina las "
     "gotas. Sonido en FX.",
     true},
};

// Toggles of the tabs: the control's name and the flag it writes.
struct Interruptor {
    const char* nombre;
    bool* valor;
};

template <typename T>
T* buscar(const engine::Node* raiz, const std::string& nombre) {
    // Gives null both when no child has the name and when the child is of another type, since
    // dynamic_cast passes null through. rango() relies on the second case to tell a slider from a
    // number field.
    return dynamic_cast<T*>(raiz->find_child(nombre));
}

engine::CheckButton* casilla(engine::Container* padre, const std::string& nombre, const char* texto) {
    auto* b = padre->add_child<engine::CheckButton>(nombre, texto);
    b->set_focus_mode(engine::FocusMode::All);
    return b;
}

engine::Label* rotulo(engine::Container* padre, const std::string& nombre, const char* variacion, const char* texto,
                      double ancho = 0) {
    auto* l = padre->add_child<engine::Label>(nombre, texto);
    l->set_theme_type_variation(variacion);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    // A width of 0 means no minimum is set, as with the ":" between hour and minute; captions pass
    // one so that the controls of successive rows start at the same place.
    if (ancho > 0) l->set_custom_minimum_size(Vector2(ancho, 0));
    l->set_vertical_alignment(engine::VerticalAlignment::Center);  // level with the row's controls
    return l;
}

engine::Label* nota(engine::Container* padre, const std::string& nombre) {
    auto* l = rotulo(padre, nombre, "EtiquetaTenue", "");
    // Notes change length with the settings, so they wrap inside the panel. The text starts empty
    // and is filled in by actualizar_ambiente().
    l->set_autowrap_mode(engine::AutowrapMode::WordSmart);
    return l;
}

engine::HBoxContainer* fila(engine::Container* padre, const std::string& nombre) {
    auto* f = padre->add_child<engine::HBoxContainer>(nombre);
    f->add_theme_constant_override("separation", 12);
    return f;
}

engine::HSlider* deslizador(engine::Container* padre, const std::string& nombre, double maximo) {
    auto* s = padre->add_child<engine::HSlider>(nombre);
    // The range runs from 0 to `maximo` in whole steps: 100 for strengths, 360 for the wind
    // direction. No value is set here, because actualizar_ambiente() writes it from the settings.
    s->set_min(0);
    s->set_max(maximo);
    s->set_step(1);
    s->set_focus_mode(engine::FocusMode::All);
    s->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    s->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    return s;
}

engine::Label* valor(engine::Container* padre, const std::string& nombre) {
    // Fixed width and right alignment keep the slider beside it from changing length when the text
    // goes from "5 %" to "100 %" or "Auto".
    auto* l = rotulo(padre, nombre, "EtiquetaValor", "", 70);
    l->set_horizontal_alignment(engine::HorizontalAlignment::Right);
    return l;
}

// `paso` sets the precision of the stored value: 1 for hours and minutes, 0.0001 of a degree for
// coordinates.
engine::SpinBox* numero(engine::Container* padre, const std::string& nombre, double minimo, double maximo,
                        double paso, double ancho) {
    auto* s = padre->add_child<engine::SpinBox>(nombre);
    s->set_min(minimo);
    s->set_max(maximo);
    s->set_step(paso);
    s->set_focus_mode(engine::FocusMode::All);
    s->set_custom_minimum_size(Vector2(ancho, 0));
    return s;
}

engine::VBoxContainer* pagina(engine::TabContainer* pestanas, const char* nombre, const char* titulo) {
    auto* p = pestanas->add_child<engine::VBoxContainer>(nombre);
    p->add_theme_constant_override("separation", 8);
    // The page was added last, so its tab index is the count minus one. The title has to be set
    // before another page is added, or it would land on the wrong tab.
    pestanas->set_tab_title(pestanas->get_tab_count() - 1, titulo);
    return p;
}

// Rounds to the nearest whole number instead of cutting: 45.6 gives "46 %". The doubled sign in
// the format prints a single one.
std::string porcentaje_texto(double v) { return engine::format("%d %%", static_cast<int>(std::lround(v))); }

}  // namespace

// Only builds the controls, with no values and no handlers. conectar_ambiente() and
// preparar_consulta_ubicacion() find them by name, so they have to run after this, and
// actualizar_ambiente() then fills in the state. The three pages must be added in this order,
// because enfocar_pestana_ambiente() counts on them being tabs 2, 3 and 4.
void opciones::crear_pestanas_ambiente(engine::TabContainer* pestanas) {
    // Five tab titles need a wider panel than the first two.
    pestanas->set_custom_minimum_size(Vector2(960, 300));

    auto* reloj = pagina(pestanas, "Reloj", "Reloj y ubicación");
    casilla(reloj, "HoraReal", "Hora real del sistema");
    casilla(reloj, "HoraAleatoria", "Hora inicial aleatoria");
    auto* hora = fila(reloj, "FilaHora");
    rotulo(hora, "EtiquetaHora", "EtiquetaValor", "Hora inicial", 170);
    // The limits of these two fields keep the combined setting between 0 and 23 * 60 + 59 = 1439
    // minutes.
    numero(hora, "HoraManual", 0, 23, 1, 90);
    rotulo(hora, "SeparadorHora", "EtiquetaValor", ":");
    numero(hora, "MinutoManual", 0, 59, 1, 90);
    nota(reloj, "NotaHora");
    casilla(reloj, "HoraUbicacion", "Situar el sol según mi ubicación");
    // Coordinates, query button and status note share one container, so actualizar_ambiente() can
    // show or hide them together.
    auto* zona = reloj->add_child<engine::VBoxContainer>("ZonaUbicacion");
    zona->add_theme_constant_override("separation", 8);
    auto* coordenadas = fila(zona, "FilaCoordenadas");
    rotulo(coordenadas, "EtiquetaLatitud", "EtiquetaValor", "Latitud");
    numero(coordenadas, "LatitudSolar", -90, 90, 0.0001, 170)->set_suffix("°");
    rotulo(coordenadas, "EtiquetaLongitud", "EtiquetaValor", "Longitud");
    numero(coordenadas, "LongitudSolar", -180, 180, 0.0001, 180)->set_suffix("°");
    auto* buscar_boton = coordenadas->add_child<engine::Button>("BuscarUbicacion", "Consultar por IP…");
    buscar_boton->set_focus_mode(engine::FocusMode::All);
    nota(zona, "NotaUbicacion");

    auto* cielo = pagina(pestanas, "Cielo", "Cielo y viento");
    auto* modo = fila(cielo, "FilaCielo");
    rotulo(modo, "EtiquetaCielo", "EtiquetaValor", "Cielo", 120);
    auto* lista = modo->add_child<engine::OptionButton>("MeteorologiaManual");
    // Item positions carry meaning: the item_selected handler and actualizar_ambiente() both take
    // 1 as Nublado and 0 as Despejado. A new item or another order needs a change in both.
    lista->add_item("Despejado");
    lista->add_item("Nublado");
    lista->select(0);
    lista->set_focus_mode(engine::FocusMode::All);
    lista->set_custom_minimum_size(Vector2(200, 0));
    casilla(modo, "NubesAleatorias", "Nubes aleatorias");
    auto* nubes = fila(cielo, "FilaNubosidad");
    rotulo(nubes, "EtiquetaNubosidad", "EtiquetaValor", "Nubosidad", 120);
    deslizador(nubes, "Nubosidad", 100);
    valor(nubes, "ValorNubosidad");
    nota(cielo, "NotaMeteorologia");
    auto* viento = fila(cielo, "FilaInterruptoresViento");
    casilla(viento, "ActivarViento", "Viento");
    casilla(viento, "VientoAleatorio", "Fuerza aleatoria");
    casilla(viento, "DireccionVientoAleatoria", "Dirección aleatoria");
    auto* fuerza = fila(cielo, "FilaViento");
    rotulo(fuerza, "EtiquetaViento", "EtiquetaValor", "Fuerza", 120);
    deslizador(fuerza, "IntensidadViento", 100);
    valor(fuerza, "ValorViento");
    auto* direccion = fila(cielo, "FilaDireccionViento");
    rotulo(direccion, "EtiquetaDireccionViento", "EtiquetaValor", "Dirección", 120);
    deslizador(direccion, "DireccionViento", 360);
    valor(direccion, "ValorDireccionViento");
    nota(cielo, "NotaViento");

    auto* tiempo = pagina(pestanas, "Fenomenos", "Fenómenos");
    for (const Fenomeno& f : FENOMENOS) {
        const std::string s = f.sufijo;
        auto* controles = fila(tiempo, "Controles" + s);
        rotulo(controles, "Etiqueta" + s, "EtiquetaValor", f.nombre, 110);
        casilla(controles, "Activar" + s, "Activo");
        casilla(controles, f.aleatorio, f.texto_aleatorio);
        // The strength and its value, the part that is locked (and dimmed for rain).
        auto* intensidad = fila(controles, "Fila" + s);
        // This row is nested inside the row of toggles and has to claim the remaining width
        // itself; the slider can only expand within what its parent gets.
        intensidad->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        deslizador(intensidad, "Intensidad" + s, 100);
        valor(intensidad, "Valor" + s);
    }
    // Five notes of up to two lines each do not fit under the rows at 720
    // pixels: one place shows the note of the kind being edited.
    auto* notas = fila(tiempo, "NotasFenomenos");
    auto* titulo = rotulo(notas, "TituloNotaFenomeno", "EtiquetaValor", FENOMENOS[0].nombre, 110);
    titulo->set_vertical_alignment(engine::VerticalAlignment::Top);
    auto* textos = notas->add_child<engine::VBoxContainer>("TextosFenomenos");
    textos->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    textos->set_custom_minimum_size(Vector2(0, 40));  // two lines, so the panel keeps its height
    // The loop variable is a reference into the table, so comparing addresses tells whether this
    // is the first entry. A copy would never match and every note would start hidden.
    for (const Fenomeno& f : FENOMENOS) nota(textos, std::string("Nota") + f.sufijo)->set_visible(&f == &FENOMENOS[0]);
}

// Shows one note, hides the others and puts the kind's name beside it. It touches no setting, so
// hovering over a row does not count as a change.
void opciones::mostrar_nota_fenomeno(int indice) {
    constexpr int total = static_cast<int>(std::size(FENOMENOS));
    // An index outside the table leaves the current note in place; without this check the title
    // lookup below would read past the array.
    if (indice < 0 || indice >= total) return;
    for (int i = 0; i < total; ++i)
        if (auto* l = buscar<engine::Control>(this, std::string("Nota") + FENOMENOS[i].sufijo)) l->set_visible(i == indice);
    if (auto* t = buscar<engine::Label>(this, "TituloNotaFenomeno")) t->set_text(FENOMENOS[indice].nombre);
}

// The common end of every handler here, called after the new value is stored. The settings are
// applied first, then the controls are redrawn from them, and then the screen's state of pending
// changes is brought up to date. Called before the value is written, it would redraw the old one
// over the user's edit.
void opciones::cambiar_ambiente() {
    AmbienteJuego::actualizar();
    actualizar_ambiente();
    actualizar_cambios();
}

// Connects the controls to the settings by name, so the tabs must already exist. A control that is
// not found is left out without an error. It should run once, as nothing here removes earlier
// connections.
void opciones::conectar_ambiente() {
    // A toggle writes its flag; `antes` runs first when it is switched off.
    auto al_conmutar = [this](const char* nombre, bool* campo, bool cancela_al_apagar) {
        if (auto* b = buscar<engine::BaseButton>(this, nombre))
            b->toggled.connect(this, [this, campo, cancela_al_apagar](bool on) {
                // The cancel comes before the write. If a query is running, its refresh redraws
                // the toggle from the flag that is still set, and cambiar_ambiente() below then
                // shows the new state. `on` is a copy, so the refresh cannot alter it.
                if (!on && cancela_al_apagar) cancelar_ubicacion();
                *campo = on;
                cambiar_ambiente();
            });
    };
    // A query needs both the real clock and the location option, as solicitar_ubicacion() checks,
    // so switching off either one ends it and closes the consent dialog. The other toggles have no
    // bearing on the query and pass false.
    al_conmutar("HoraReal", &A::hora_real, true);
    al_conmutar("HoraUbicacion", &A::usar_ubicacion, true);
    const Interruptor interruptores[] = {
        {"HoraAleatoria", &A::hora_aleatoria},
        {"NubesAleatorias", &A::nubes_aleatorias},
        {"ActivarViento", &A::viento_activo},
        {"VientoAleatorio", &A::viento_aleatorio},
        {"DireccionVientoAleatoria", &A::direccion_viento_aleatoria},
    };
    for (const Interruptor& i : interruptores) al_conmutar(i.nombre, i.valor, false);
    for (const Fenomeno& f : FENOMENOS) {
        // The temporary string lives until the call returns, which is enough: the name is used for
        // the lookup only and the connected handler does not capture it.
        al_conmutar((std::string("Activar") + f.sufijo).c_str(), f.activo, false);
        al_conmutar(f.aleatorio, f.es_aleatorio, false);
    }
    // The shared note follows the kind under the focus or the pointer.
    for (int i = 0; i < static_cast<int>(std::size(FENOMENOS)); ++i) {
        const std::string s = FENOMENOS[i].sufijo;
        // The slider is included, so moving along a row with keyboard or pointer keeps the same
        // note. The index is captured by value, as the handlers run long after the loop has ended.
        for (const std::string& nombre : {"Activar" + s, std::string(FENOMENOS[i].aleatorio), "Intensidad" + s})
            if (auto* c = buscar<engine::Control>(this, nombre)) {
                c->focus_entered.connect(this, [this, i] { mostrar_nota_fenomeno(i); });
                c->mouse_entered.connect(this, [this, i] { mostrar_nota_fenomeno(i); });
            }
    }

    // Counterpart of al_conmutar for sliders and number fields: `escribir` stores the value, then
    // the level and the screen follow. Looking the control up as a Range lets one helper serve
    // both kinds.
    auto al_mover = [this](const std::string& nombre, auto escribir) {
        if (auto* r = buscar<engine::Range>(this, nombre))
            r->value_changed.connect(this, [this, escribir](double v) {
                escribir(v);
                cambiar_ambiente();
            });
    };
    auto hora_y_minuto = [this](double) {
        auto* h = buscar<engine::Range>(this, "HoraManual");
        auto* m = buscar<engine::Range>(this, "MinutoManual");
        // One setting holds both fields, so either handler ignores its own argument and reads the
        // two: 7 and 30 give 7 * 60 + 30 = 450. actualizar_ambiente() splits it again with / and
        // %. If a field is missing the setting stays as it was.
        if (h && m) A::minutos_manual = std::llround(h->get_value()) * 60 + std::llround(m->get_value());
    };
    al_mover("HoraManual", hora_y_minuto);
    al_mover("MinutoManual", hora_y_minuto);
    auto coordenadas = [this](double) {
        // Editing one coordinate stores both, taking the other as its field shows it, and marks
        // the pair as valid.
        auto* la = buscar<engine::Range>(this, "LatitudSolar");
        auto* lo = buscar<engine::Range>(this, "LongitudSolar");
        if (!la || !lo) return;
        // Read before the cancel, whose refresh puts the fields back.
        const double latitud = la->get_value(), longitud = lo->get_value();
        cancelar_ubicacion();
        A::latitud = latitud;
        A::longitud = longitud;
        A::ubicacion_valida = true;
        // Set after the cancel, which writes ESTADO_CANCELADA when it stops a running query and
        // would otherwise replace this text.
        estado_ubicacion_ = ESTADO_MANUAL;
    };
    al_mover("LatitudSolar", coordenadas);
    al_mover("LongitudSolar", coordenadas);
    al_mover("Nubosidad", [](double v) { A::porcentaje_nubes = v; });
    al_mover("IntensidadViento", [](double v) { A::porcentaje_viento = v; });
    al_mover("DireccionViento", [](double v) { A::direccion_viento_manual = v; });
    for (const Fenomeno& f : FENOMENOS) {
        // The handler keeps a copy of the pointer to the static setting, so nothing in it depends
        // on the loop variable.
        double* campo = f.porcentaje;
        al_mover(std::string("Intensidad") + f.sufijo, [campo](double v) { *campo = v; });
    }
    if (auto* lista = buscar<engine::OptionButton>(this, "MeteorologiaManual"))
        lista->item_selected.connect(this, [this](int indice) {
            A::meteorologia = indice == 1 ? A::NUBLADO : A::DESPEJADO;
            cambiar_ambiente();
        });
}

// Redraws every control of the three tabs from AmbienteJuego and the state of the query. It writes
// no setting, so it can be called whenever either changes. Locks, "Auto" texts and notes are
// derived here and nowhere else, which keeps them in step with the flags whichever control was
// used.
void opciones::actualizar_ambiente() {
    auto conmutar = [this](const std::string& nombre, bool valor, bool bloqueado = false) {
        if (auto* b = buscar<engine::BaseButton>(this, nombre)) {
            // Set without a signal: the toggled handler calls cambiar_ambiente(), which comes back
            // here, so an ordinary set could start the cycle again. The value setters in `rango`
            // avoid it in the same way.
            b->set_pressed_no_signal(valor);
            b->set_disabled(bloqueado);
        }
    };
    // A locked slider or number keeps its value but takes no edits.
    auto rango = [this](const std::string& nombre, double valor, bool editable) {
        if (auto* s = buscar<engine::HSlider>(this, nombre)) {
            s->set_value_no_signal(valor);
            s->set_editable(editable);
            // A locked control also leaves the focus order, so keyboard and gamepad navigation
            // passes over it.
            s->set_focus_mode(editable ? engine::FocusMode::All : engine::FocusMode::None);
        } else if (auto* n = buscar<engine::SpinBox>(this, nombre)) {
            n->set_value_no_signal(valor);
            n->editable = editable;
            n->set_focus_mode(editable ? engine::FocusMode::All : engine::FocusMode::None);
        }
    };
    auto atenuar = [this](const char* nombre, bool atenuada) {
        if (auto* c = buscar<engine::Control>(this, nombre)) c->modulate.a = atenuada ? OPACIDAD_BLOQUEADA : 1.0;
    };
    auto escribir = [this](const std::string& nombre, const std::string& texto) {
        if (auto* l = buscar<engine::Label>(this, nombre)) l->set_text(texto);
    };

    // Sky.
    if (auto* lista = buscar<engine::OptionButton>(this, "MeteorologiaManual")) {
        // The stored choice stays visible while random clouds disable the list, and it applies
        // again once they are switched off.
        lista->select(A::meteorologia == A::NUBLADO ? 1 : 0);
        lista->set_disabled(A::nubes_aleatorias);
    }
    conmutar("NubesAleatorias", A::nubes_aleatorias);
    // The amount can be edited only under a cloudy sky with random clouds off. With a clear sky
    // and 60 stored, the slider is locked at 60 and the label still reads "60 %"; only random
    // clouds turn it into "Auto".
    const bool nubes_editables = A::meteorologia == A::NUBLADO && !A::nubes_aleatorias;
    rango("Nubosidad", A::porcentaje_nubes, nubes_editables);
    atenuar("FilaNubosidad", !nubes_editables);
    escribir("ValorNubosidad", A::nubes_aleatorias ? "Auto" : porcentaje_texto(A::porcentaje_nubes));
    escribir("NotaMeteorologia",
             A::nubes_aleatorias
                 ? "La nubosidad acompaña a los episodios aleatorios; no inicia uno propio. Calma inicial de 4–7 min y "
                   "pausas de 5–10 min. En pausa no avanza."
             : A::meteorologia == A::NUBLADO
                 ? "Ajusta la cobertura de nubes. La luz y el cielo cambian en unos 4 segundos, también al "
                   "previsualizar en pausa."
                 : "Cielo despejado. Selecciona Nublado para ajustar la nubosidad. La consulta real estará disponible "
                   "más adelante.");

    // Wind strength and direction.
    conmutar("ActivarViento", A::viento_activo);
    // With the wind off, the random toggle is disabled but keeps its mark, so switching the wind
    // on again restores the earlier choice.
    conmutar("VientoAleatorio", A::viento_aleatorio, !A::viento_activo);
    const bool fuerza_editable = A::viento_activo && !A::viento_aleatorio;
    rango("IntensidadViento", A::porcentaje_viento, fuerza_editable);
    atenuar("FilaViento", !fuerza_editable);
    // "Auto" needs both flags. With the wind off and random strength still marked, the label shows
    // the stored percentage, although the slider is locked.
    escribir("ValorViento",
             A::viento_activo && A::viento_aleatorio ? "Auto" : porcentaje_texto(A::porcentaje_viento));
    conmutar("DireccionVientoAleatoria", A::direccion_viento_aleatoria);
    // Direction depends only on its own random flag and not on the wind being on, so it can be set
    // beforehand.
    rango("DireccionViento", A::direccion_viento_manual, !A::direccion_viento_aleatoria);
    atenuar("FilaDireccionViento", A::direccion_viento_aleatoria);
    escribir("ValorDireccionViento",
             A::direccion_viento_aleatoria
                 ? "Auto"
                 : engine::format("%d°", static_cast<int>(std::lround(A::direccion_viento_manual))));
    const std::string nota_direccion =
        A::direccion_viento_aleatoria
            ? "La dirección cambia cada 20–60 segundos de juego, con transición de 4 s. El control manual queda "
              "deshabilitado."
            : "Dirección manual (0° = +X, 90° = +Z).";
    escribir("NotaViento",
             A::viento_activo && A::viento_aleatorio
                 ? std::string("El viento aleatorio acompaña a los episodios; no inicia uno por sí solo. La dirección "
                               "aleatoria solo cambia el parámetro, no la activación. Mueve arbustos y polvo; sonido "
                               "en FX.")
                 : "Mueve arbustos, polvo y nubes; el sonido sigue el volumen FX. " + nota_direccion);

    // Heat, fog, sand, storm and rain.
    for (const Fenomeno& f : FENOMENOS) {
        const std::string s = f.sufijo;
        conmutar("Activar" + s, *f.activo);
        // Follows the pattern of the wind: the random toggle is open only while the kind is
        // active, and the slider only while it is active and not random. Rain active and random
        // gives a locked slider, a dimmed row and "Auto"; rain inactive gives the same lock and
        // dimming with the percentage shown.
        conmutar(f.aleatorio, *f.es_aleatorio, !*f.activo);
        const bool editable = *f.activo && !*f.es_aleatorio;
        rango("Intensidad" + s, *f.porcentaje, editable);
        if (f.fila_atenuada) atenuar(("Fila" + s).c_str(), !editable);
        escribir("Valor" + s, *f.activo && *f.es_aleatorio ? "Auto" : porcentaje_texto(*f.porcentaje));
        // The prefix depends on the random flag alone, so it also appears while the kind is
        // switched off.
        escribir("Nota" + s, std::string(*f.es_aleatorio ? f.prefijo : "") + f.texto);
    }

    // Clock.
    conmutar("HoraReal", A::hora_real);
    // The real clock decides which options are open: with it on, the random and manual start times
    // are locked; with it off, the location option is. Locked toggles keep their marks, so
    // changing the clock back brings the earlier choice with it.
    conmutar("HoraAleatoria", A::hora_aleatoria, A::hora_real);
    conmutar("HoraUbicacion", A::usar_ubicacion, !A::hora_real);
    if (auto* zona = buscar<engine::Control>(this, "ZonaUbicacion")) zona->set_visible(A::hora_real && A::usar_ubicacion);
    const bool hora_editable = !A::hora_real && !A::hora_aleatoria;
    // Undoes the packing of the two fields: 450 gives hour 450 / 60 = 7 and minute 450 % 60 = 30.
    rango("HoraManual", static_cast<double>(A::minutos_manual / 60), hora_editable);
    rango("MinutoManual", static_cast<double>(A::minutos_manual % 60), hora_editable);
    atenuar("FilaHora", !hora_editable);
    std::string nota_hora;
    // The solar text needs valid coordinates as well as the option. With the option on but no
    // coordinates yet, the note describes the reference cycle.
    if (A::hora_real)
        nota_hora = A::usar_ubicacion && A::ubicacion_valida
                        ? "Sol según coordenadas y fecha reales; contempla día y noche polares."
                        : "Reloj local con ciclo ecuatorial de referencia: amanecer 06:00 y anochecer 18:00.";
    else
        nota_hora = std::string(A::hora_aleatoria ? "Hora inicial aleatoria." : "Hora inicial manual.") +
                    " Avanza mientras juegas: 1 hora real = 1 hora de juego. Las pausas detienen el reloj.";
    escribir("NotaHora", nota_hora);

    // Location.
    rango("LatitudSolar", A::latitud, true);
    rango("LongitudSolar", A::longitud, true);
    // Disabled while a query runs, matching the check in mostrar_permiso_ubicacion(). The redraw
    // after an answer, a failure or a cancel enables it again.
    if (auto* b = buscar<engine::BaseButton>(this, "BuscarUbicacion")) b->set_disabled(consultando_ubicacion_);
    // A status text left by the query or by a manual edit takes precedence; the two general texts
    // appear only while there is none.
    escribir("NotaUbicacion",
             !estado_ubicacion_.empty() ? estado_ubicacion_
             : A::ubicacion_valida
                 ? "Coordenadas disponibles. Puedes corregirlas; la IP no equivale a GPS."
                 : "Sin ubicación: se usa el ciclo ecuatorial hasta introducir coordenadas o consultarlas.");
}

void opciones::enfocar_pestana_ambiente(int indice) {
    // The clock tab starts at HoraReal; the others at their first free control.
    static const std::vector<const char*> primeros[] = {
        {"HoraReal"},
        {"MeteorologiaManual", "NubesAleatorias"},
        {"ActivarCalor"},
    };
    // Tabs 0 and 1 are not built here, so the three pages start at index 2, and 2 is subtracted to
    // index the list above. Other indices do nothing.
    if (indice < 2 || indice > 4) return;
    // Takes the first control that accepts the focus. With random clouds on, the sky list is
    // disabled, and if it refuses the focus, the toggle NubesAleatorias is tried next.
    for (const char* nombre : primeros[indice - 2])
        if (auto* c = buscar<engine::Control>(this, nombre); c && c->grab_focus()) return;
}
