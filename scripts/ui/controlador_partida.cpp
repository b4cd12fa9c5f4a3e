/*
 * Each frame copies the run state onto the HUD and polls it for a level rise, the end of the run
 * and pending card choices, opening the matching panel and pausing the match with it. Control
 * comes back through the panel signals connected in ready, whose handlers hide a panel, set the
 * pause again and may open the next one. Panels are reached by path through cached links, and a
 * missing one comes back null, so the code tests for it. Which panel is visible decides what may
 * open and who receives a key press.
 */
#include "scripts/ui/controlador_partida.h"

#include <algorithm>

#include "engine/scene/input_event.h"
#include "engine/scene/scene_tree.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/game/bonos_partida.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/hud_partida.h"
#include "scripts/ui/menu_pausa.h"
#include "scripts/ui/meta_hud.h"
#include "scripts/ui/menu_resultado.h"
#include "scripts/ui/panel_opciones.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/seleccion_bonos.h"

namespace {

bool mostrado(const engine::CanvasItem* panel) {
    return panel && panel->is_visible();
}

bool fin_de_partida(const std::string& estado) {
    return estado == "muerta" || estado == "completada";
}

}  // namespace

controlador_partida::controlador_partida(std::string name) : engine::CanvasLayer(std::move(name)) {
    // The handlers that lift the pause live in this layer, so it must keep processing while the
    // tree is paused.
    set_process_mode(engine::ProcessMode::Always);
    set_process_unhandled_input(true);
}

controlador_partida::~controlador_partida() = default;

namespace {

// A relative path's leading ".." and then its names ("." and empty parts
// skipped): the shapes the layer's paths take.
struct RutaRelativa {
    static constexpr int MAXIMO = 8;
    std::string_view nombres[MAXIMO];
    int n = 0;
    int subidas = 0;
};

// False for any other shape (absolute, ".." after a name, over MAXIMO names).
bool leer_ruta(std::string_view ruta, RutaRelativa& r) {
    if (ruta.empty() || ruta.front() == '/') return false;
    std::size_t pos = 0;
    while (pos < ruta.size()) {
        std::size_t fin = ruta.find('/', pos);
        if (fin == std::string_view::npos) fin = ruta.size();
        const std::string_view parte = ruta.substr(pos, fin - pos);
        pos = fin + 1;
        if (parte.empty() || parte == ".") continue;
        if (parte == "..") {
            // "A/../B" would need its names folded first, so it is refused here and left to the
            // full lookup.
            if (r.n > 0) return false;
            ++r.subidas;
        } else {
            if (r.n == RutaRelativa::MAXIMO) return false;
            r.nombres[r.n++] = parte;
        }
    }
    return true;
}

// Leading ".." of a path of those shapes; -1 for any other.
int subidas_iniciales(std::string_view ruta) {
    RutaRelativa r;
    return leer_ruta(ruta, r) ? r.subidas : -1;
}

}  // namespace

bool controlador_partida::lleva_a(std::string_view ruta, const engine::Node* nodo) const {
    if (ruta.empty() || ruta.front() == '/') return false;
    // A bare name such as "HUD" can only be a direct child, so comparing parent and name settles
    // it without parsing.
    if (ruta.find('/') == std::string_view::npos && ruta != "." && ruta != "..")
        return nodo->get_parent() == this && nodo->get_name() == ruta;
    RutaRelativa r;
    if (!leer_ruta(ruta, r)) return false;
    // Sibling names are unique: the node is the one the path names when its
    // own name and its ancestors' match and they hang from the right place.
    const engine::Node* actual = nodo;
    // Walks up from the last name: for "../Interfaz/Ayuda" the node must be Ayuda, its parent
    // Interfaz, and what remains must be this layer's parent. With no names, as in "..", the node
    // itself is compared with the ancestor.
    for (int i = r.n - 1; i >= 0; --i) {
        if (!actual || actual->get_name() != r.nombres[i]) return false;
        actual = actual->get_parent();
    }
    const engine::Node* origen = ancestro(r.subidas);
    // Both sides can be null when the path climbs past the root, so origen is tested before the
    // comparison.
    return origen && actual == origen;
}

const engine::Node* controlador_partida::ancestro(int subidas) const {
    const engine::Node* n = this;
    for (int i = 0; i < subidas && n; ++i) n = n->get_parent();
    return n;
}

template <class T>
void controlador_partida::recordar_version(Enlace<T>& enlace) const {
    // A path with subidas -1 gets no origin, which keeps enlazar off its version shortcut; such a
    // path is looked up on each call.
    const engine::Node* origen = enlace.subidas >= 0 ? ancestro(enlace.subidas) : nullptr;
    enlace.origen = engine::ObjectRef<engine::Node>(origen);
    enlace.version = origen ? origen->get_subtree_version() : 0;
}

template <class T>
T* controlador_partida::enlazar(Enlace<T>& enlace, std::string_view ruta) const {
    // Three steps, cheapest first: an unchanged subtree version, then a check of names up from the
    // kept node, then the full lookup. The path is compared too because ruta_personaje and
    // ruta_depuracion are public and can change between calls.
    if (engine::Node* n = enlace.nodo.get(); n && enlace.ruta == ruta) {
        const engine::Node* origen = enlace.origen.get();
        // The origin must also still be the current ancestor: after the layer moves to another
        // parent, the same path starts elsewhere.
        if (origen && origen == ancestro(enlace.subidas) && origen->get_subtree_version() == enlace.version)
            return enlace.tipado;
        // A change elsewhere under the origin, such as a node added beside the HUD, moves the
        // version without breaking the path; the link is kept and the new version noted.
        if (lleva_a(ruta, n)) {
            recordar_version(enlace);
            return enlace.tipado;
        }
    }
    engine::Node* n = get_node_or_null(ruta);
    // A miss stores null and is looked up again next time, so a node added later is found. A node
    // of another class is kept with a null tipado, so callers see it as missing.
    enlace.nodo = engine::ObjectRef<engine::Node>(n);
    enlace.tipado = dynamic_cast<T*>(n);
    enlace.ruta = ruta;
    enlace.subidas = subidas_iniciales(ruta);
    recordar_version(enlace);
    return enlace.tipado;
}

hud_partida* controlador_partida::hud() const { return enlazar(hud_, "HUD"); }
menu_pausa* controlador_partida::pausa() const { return enlazar(pausa_, "Pausa"); }
menu_resultado* controlador_partida::resultado() const { return enlazar(resultado_, "Resultado"); }
seleccion_bonos* controlador_partida::seleccion() const { return enlazar(seleccion_, "SeleccionBonos"); }
panel_opciones* controlador_partida::opciones() const { return enlazar(opciones_, "Opciones"); }
BonosPartida* controlador_partida::bonos() const { return enlazar(bonos_, "../Bonos"); }
engine::Node* controlador_partida::personaje() const { return enlazar(personaje_, ruta_personaje); }
engine::CanvasItem* controlador_partida::panel_depuracion() const { return enlazar(depuracion_, ruta_depuracion); }

bool controlador_partida::repeticion_en_curso() const {
    const engine::SceneTree* arbol = get_tree();
    return arbol && arbol->get_meta("repeticion_muerte", false).as_bool();
}

void controlador_partida::ready() {
    // Drawn first, so every panel covers the health bars.
    if (engine::Node* barras = get_node_or_null("IndicadoresEnemigos")) move_child(barras, 0);

    if (seleccion_bonos* s = seleccion()) {
        s->elegida.connect(this, &controlador_partida::elegir_tarjeta);
        s->omitida.connect(this, &controlador_partida::omitir_eleccion);
        s->refrescar_pedido.connect(this, &controlador_partida::refrescar_tarjetas);
    }
    if (hud_partida* h = hud()) {
        h->configurar(personaje(), EstadoPartida::personaje_ui());
        h->actualizar_meta(EstadoPartida::meta_hud());
        h->pausa_pedida.connect(this, &controlador_partida::abrir_pausa);
    }
    if (menu_pausa* p = pausa()) {
        p->reanudar.connect(this, &controlador_partida::reanudar);
        p->opciones.connect(this, &controlador_partida::abrir_opciones);
        p->volver_al_menu.connect(this, &controlador_partida::volver_al_menu);
        p->salir.connect(this, &controlador_partida::salir);
    }
    if (panel_opciones* o = opciones()) o->cerrar.connect(this, &controlador_partida::cerrar_opciones);
    if (menu_resultado* r = resultado()) {
        r->nueva_partida.connect(this, &controlador_partida::siguiente_paso);
        r->volver_al_menu.connect(this, &controlador_partida::volver_al_menu);
    }

    // The run state is static and outlives the scene, so a pause set by the previous one is lifted
    // here.
    EstadoPartida::pausar(false);
    if (menu_pausa* p = pausa()) p->ocultar();
    aplicar_depuracion();

    // The match root gets ready after its children: only then has the match
    // manager set the phase, wave and level. Filled again at that point, so
    // the first frame drawn shows the run and not placeholders.
    if (engine::Node* raiz = get_parent(); raiz && !raiz->is_node_ready())
        raiz->ready_done.connect(this, [this] { refrescar_hud(); });
}

void controlador_partida::refrescar_hud() {
    hud_partida* h = hud();
    if (!h) return;
    h->actualizar_meta(EstadoPartida::meta_hud());
    h->actualizar_desde_juego();
}

void controlador_partida::cubrir_hud() {
    // The options screen and the card panel are wider than the space between
    // the HUD's panels: what they would half cover is hidden instead.
    const bool bajo_opciones = mostrado(opciones());
    seleccion_bonos* cartas = mostrado(seleccion()) ? seleccion() : nullptr;
    if (hud_partida* h = hud()) {
        h->set_visible(!bajo_opciones);
        h->cubrir(cartas != nullptr);
        // Under the cards only the level notice is left, drawn over their veil.
        engine::Node* capa = h->get_parent();
        // Indexes only compare between siblings, hence the parent test. With the HUD at 0 and the
        // cards at 2, the HUD moves to 2 and the cards slip to 1, so the condition no longer holds
        // and later frames move nothing.
        if (cartas && cartas->get_parent() == capa && h->get_index() < cartas->get_index()) {
            // Noted only on the first move, so a second one while the cards are up cannot replace
            // the place to return to.
            if (indice_hud_ < 0) indice_hud_ = h->get_index();
            capa->move_child(h, cartas->get_index());
        } else if (!cartas && indice_hud_ >= 0 && capa) {
            // Children may have gone meanwhile: a stored 3 with three children left becomes 2, the
            // last place.
            capa->move_child(h, std::min(indice_hud_, capa->get_child_count() - 1));
            indice_hud_ = -1;
        }
    }
    if (engine::CanvasItem* barras = enlazar(barras_, "IndicadoresEnemigos"))
        barras->set_visible(!bajo_opciones && !cartas);
}

void controlador_partida::process(double delta) {
    // Counted before the watches run, so the frame that opens the cards adds no choosing time;
    // without a phase nothing is recorded.
    if (mostrado(seleccion()) && EstadoPartida::fase)
        EstadoPartida::registrar_tiempo_balance(delta, "elecciones", *EstadoPartida::fase);
    if (hud_partida* h = hud()) h->actualizar_meta(EstadoPartida::meta_hud());
    vigilar_nivel();
    // The result goes before the bonuses: when a run ends with cards up, vigilar_resultado pauses
    // and sets resultado_mostrado_, and vigilar_bonos then hides the cards without lifting that
    // pause.
    vigilar_resultado();
    vigilar_bonos();
    // Last, so a panel the watches opened this frame is already seen here.
    aplicar_depuracion();
}

void controlador_partida::aplicar_depuracion() {
    // Drawn before the panels, so a panel's veil dims it; the options screen
    // would cut it in half, so there it hides with the HUD.
    if (engine::CanvasItem* ayuda = panel_depuracion())
        ayuda->set_visible(EstadoPartida::panel_depuracion && !mostrado(opciones()));
    cubrir_hud();
}

void controlador_partida::vigilar_nivel() {
    // Forgetting the level here makes the next run's first level a starting point, not a rise.
    if (!EstadoPartida::nivel) {
        ultimo_nivel_.reset();
        return;
    }
    const int64_t nivel = *EstadoPartida::nivel;
    // Going from 2 to 4 in one frame gives one notice, for 4; a fall is stored without notice.
    if (ultimo_nivel_ && nivel > *ultimo_nivel_) {
        if (hud_partida* h = hud()) h->mostrar_aviso_nivel(nivel);
    }
    ultimo_nivel_ = nivel;
}

void controlador_partida::vigilar_resultado() {
    menu_resultado* r = resultado();
    if (!r) return;
    const std::string& estado = EstadoPartida::estado_partida;
    // Each final state opens the panel once, though this runs every frame. A change from "muerta"
    // to "completada" differs from estado_resultado_ and fills it again.
    if (fin_de_partida(estado) && !(resultado_mostrado_ && estado_resultado_ == estado)) {
        resultado_mostrado_ = true;
        estado_resultado_ = estado;
        if (menu_pausa* p = pausa()) p->ocultar();
        if (panel_opciones* o = opciones()) o->hide();
        r->mostrar(estado == "muerta" ? TITULO_MUERTA : TITULO_COMPLETADA, EstadoPartida::mensaje_resultado,
                   EstadoPartida::personaje_ui());
        EstadoPartida::pausar(true);
    } else if (estado == "en_curso" && resultado_mostrado_) {
        resultado_mostrado_ = false;
        estado_resultado_.clear();
        r->ocultar();
    }
}

void controlador_partida::vigilar_bonos() {
    BonosPartida* b = bonos();
    apuntar_objetivo* jugador = enlazar(jugador_, ruta_personaje);
    seleccion_bonos* s = seleccion();
    if (!b || !jugador || !s) return;
    if (jugador->health <= 0.0 || EstadoPartida::estado_partida != "en_curso") {
        // Resume only when a shown card panel is taken away now: every other
        // frame of a death the pause belongs to the replay or the result.
        if (s->is_visible()) {
            s->ocultar();
            if (!resultado_mostrado_ && !repeticion_en_curso()) EstadoPartida::pausar(false);
        }
        return;
    }
    // Choices wait while another panel is up; this runs each frame, so they open once it closes.
    if (b->pendientes <= 0 || s->is_visible() || mostrado(pausa()) || mostrado(opciones())) return;
    const std::vector<engine::Dictionary>& ofertas = b->iniciar_seleccion();
    // With nothing to offer, the pending choices are dropped; otherwise each frame would ask
    // again.
    if (ofertas.empty()) {
        b->pendientes = 0;
        return;
    }
    s->mostrar(ofertas, EstadoPartida::nivel.value_or(0), b->pendientes, EstadoPartida::personaje_ui(),
               b->refrescos_gratis_xp);
    EstadoPartida::pausar(true);
}

void controlador_partida::abrir_pausa() {
    menu_pausa* p = pausa();
    // Only one panel may hold the pause: resuming from a pause panel opened over the cards or the
    // result would start the match beneath them.
    if (!p || mostrado(opciones()) || mostrado(seleccion()) || p->is_visible() || mostrado(resultado())) return;
    EstadoPartida::pausar(true);
    p->mostrar(EstadoPartida::personaje_ui());
}

void controlador_partida::reanudar() {
    if (panel_opciones* o = opciones()) o->hide();
    if (menu_pausa* p = pausa()) p->ocultar();
    EstadoPartida::pausar(false);
}

void controlador_partida::abrir_opciones() {
    panel_opciones* o = opciones();
    // A scene without the options screen keeps the pause panel up.
    if (!o) return;
    EstadoPartida::pausar(true);
    if (menu_pausa* p = pausa()) p->ocultar();
    // The theme is set at each opening, so it follows the current character; without one the
    // screen keeps the theme it has.
    if (std::shared_ptr<const PersonajeUI> ficha = EstadoPartida::personaje_ui()) {
        if (std::shared_ptr<engine::Theme> tema = ficha->tema_ui()) o->set_theme(std::move(tema));
    }
    o->mostrar();
    aplicar_depuracion();
}

void controlador_partida::cerrar_opciones() {
    if (panel_opciones* o = opciones()) o->hide();
    if (menu_pausa* p = pausa()) p->mostrar(EstadoPartida::personaje_ui());
    aplicar_depuracion();
}

void controlador_partida::elegir_tarjeta(int indice) {
    BonosPartida* b = bonos();
    if (!b || !b->elegir(indice)) return;
    if (seleccion_bonos* s = seleccion()) s->ocultar();
    EstadoPartida::pausar(false);
    // Asked at once instead of next frame, so with more choices pending the next cards pause again
    // before any play. The panel must be hidden by now, since vigilar_bonos returns while it
    // shows.
    vigilar_bonos();
}

void controlador_partida::omitir_eleccion() {
    BonosPartida* b = bonos();
    if (!b) return;
    // Skipping spends a choice: 2 pending become 1, and the vigilar_bonos call below opens the
    // next cards. Zero stays zero.
    b->pendientes = std::max<int64_t>(0, b->pendientes - 1);
    b->ofertas.clear();
    if (seleccion_bonos* s = seleccion()) s->ocultar();
    EstadoPartida::pausar(false);
    vigilar_bonos();
}

void controlador_partida::refrescar_tarjetas() {
    BonosPartida* b = bonos();
    seleccion_bonos* s = seleccion();
    // refrescar_gratis is tested last, so no free refresh is used when the cards are not showing.
    if (!b || !mostrado(s) || !b->refrescar_gratis()) return;
    s->mostrar(b->ofertas, EstadoPartida::nivel.value_or(0), b->pendientes, EstadoPartida::personaje_ui(),
               b->refrescos_gratis_xp);
}

void controlador_partida::siguiente_paso() {
    if (fin_de_partida(EstadoPartida::estado_partida)) EstadoPartida::continuar_partida();
    else EstadoPartida::nueva_partida();
}

void controlador_partida::preparar_salida() {
    if (auto* gestor = dynamic_cast<gestor_partida*>(get_parent())) gestor->preparar_salida_guardado();
}

void controlador_partida::volver_al_menu() {
    if (menu_pausa* p = pausa()) p->ocultar();
    preparar_salida();
    EstadoPartida::salir_al_menu();
}

void controlador_partida::salir() {
    preparar_salida();
    EstadoPartida::salir();
}

void controlador_partida::unhandled_input(engine::InputEvent& event) {
    if (repeticion_en_curso()) return;
    if (panel_opciones* o = opciones(); mostrado(o)) {
        if (event.is_action_pressed("ui_cancel")) {
            o->solicitar_volver();
            event.handled = true;
        }
        // Returns for other keys too, so F3 does nothing under the options screen.
        return;
    }
    // Cards and result are answered through their own signals; here cancel and F3 pass by
    // unhandled.
    if (mostrado(seleccion()) || mostrado(resultado())) return;
    if (event.is_action_pressed("ui_cancel")) {
        if (mostrado(pausa())) reanudar();
        else abrir_pausa();
        event.handled = true;
        return;
    }
    if (event.is_key_press(engine::Key::F3)) {
        EstadoPartida::mostrar_depuracion(!EstadoPartida::panel_depuracion);
        aplicar_depuracion();
        event.handled = true;
    }
}
