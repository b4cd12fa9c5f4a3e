/*
 * Fills and shows the panel that ends a run, and turns its two buttons into the signals
 * nueva_partida and volver_al_menu for the owner to act on. enter_tree() has to run before
 * mostrar(), because it finds the labels and the main button that mostrar() writes to. A missing
 * title, message or main button is passed over.
 */
#include "scripts/ui/menu_resultado.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/ui/aviso_guardado.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"

menu_resultado::menu_resultado(std::string name) : engine::Control(std::move(name)) {
    set_process_mode(engine::ProcessMode::Always);
}

void menu_resultado::enter_tree() {
    engine::Control::enter_tree();
    hide();
    titulo_ = dynamic_cast<engine::Label*>(find_child("TituloResultado"));
    mensaje_ = dynamic_cast<engine::Label*>(find_child("MensajeResultado"));
    nueva_ = dynamic_cast<engine::Button*>(find_child("BotonNuevaPartida"));
    // The lookups above are repeated on each entry to the tree, but the connections are made once;
    // a second round would emit each signal twice per press.
    if (conectado_) return;
    conectado_ = true;
    if (nueva_) nueva_->pressed.connect(this, [this] { nueva_partida.emit(); });
    if (auto* b = dynamic_cast<engine::BaseButton*>(find_child("BotonVolverMenu")))
        b->pressed.connect(this, [this] { volver_al_menu.emit(); });
}

void menu_resultado::mostrar(const std::string& texto_titulo, const std::string& texto_mensaje,
                             const std::shared_ptr<const PersonajeUI>& ficha) {
    if (ficha) {
        // Without a sheet, or with a sheet that has no theme, the theme already set stays.
        if (std::shared_ptr<engine::Theme> tema = ficha->tema_ui()) set_theme(std::move(tema));
    }
    if (nueva_) {
        nueva_->set_text(EstadoPartida::estado_partida == "completada" ? TEXTO_SIGUIENTE_FASE
                                                                         : TEXTO_EMPEZAR_DE_NUEVO);
    }
    if (titulo_) titulo_->set_text(texto_titulo);
    if (mensaje_) mensaje_->set_text(texto_mensaje);
    // The run's end was saved just before: say so when it failed.
    aviso_guardado::aplicar(dynamic_cast<engine::Label*>(find_child("NotaGuardado")));
    show();
    if (nueva_) nueva_->grab_focus();
}
