#include "scripts/performance/arranque_movil.h"

#include "engine/core/log.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/performance/gancho_clic.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/performance/salida_guardado.h"
#include "scripts/ui/preferencias_juego.h"
#include "scripts/visual/ambientacion_manga.h"

ArranqueMovil::ArranqueMovil(engine::Signal<>* cierre_ventana)
    : engine::Node(NOMBRE), cierre_ventana_(cierre_ventana) {}

void ArranqueMovil::ready() {
    engine::SceneTree* arbol = get_tree();

    SonidoGeneral::configurar();
    SonidoFX::configurar();

    // Every control that enters the tree from now on, in any later screen.
    arbol->node_added.connect(this, &ArranqueMovil::_al_entrar_nodo);

    PerfilMovil::configurar(engine::Viewport::of(arbol->get_root()));
    // The manga screen look lives beside this node for the whole run.
    if (engine::Node* raiz = arbol->get_root(); raiz && !raiz->get_node_or_null(ambientacion_manga::NOMBRE))
        raiz->add_child<ambientacion_manga>();
    PreferenciasJuego::cargar();

    if (cierre_ventana_) cierre_ventana_->connect(this, &ArranqueMovil::_al_pedir_cierre);

    if (PerfilMovil::medir) {
        // The main screen the platform opened first is replaced before the
        // player can use it.
        call_deferred([arbol] { arbol->change_scene_to_file(RUTA_MEDICION); });
    }
}

void ArranqueMovil::_al_entrar_nodo(engine::Node* nodo) {
    conectar_clic(nodo, this, [this] { _clic(); });
}

void ArranqueMovil::_clic() {
    // A plain sound: it also plays while the game is paused.
    SonidoFX::reproducir(this, "boton");
}

void ArranqueMovil::_al_pedir_cierre() {
    if (_cerrando) return;
    _cerrando = true;
    engine::SceneTree* arbol = get_tree();
    if (!arbol) return;

    bool guardado = true;
    if (auto* pantalla = dynamic_cast<SalidaGuardado*>(arbol->get_current_scene()))
        guardado = pantalla->preparar_salida_guardado();
    if (!guardado) {
        engine::log_error("No se pudo guardar la partida al cerrar el juego");
        arbol->quit(1);
        return;
    }
    arbol->quit(0);
}
