/*
 * Shows the pause panel and forwards its button presses as signals. Entering the tree hides it and
 * wires the buttons, so that has to happen before mostrar can find the note and the button to
 * focus.
 */
#include "scripts/ui/menu_pausa.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/ui/aviso_guardado.h"
#include "scripts/ui/personaje_ui.h"

menu_pausa::menu_pausa(std::string name) : engine::Control(std::move(name)) {
    // The panel must keep processing while the tree is paused, or its buttons could not end the
    // pause.
    set_process_mode(engine::ProcessMode::Always);
}

void menu_pausa::enter_tree() {
    engine::Control::enter_tree();
    hide();
    reanudar_ = dynamic_cast<engine::Button*>(find_child("Reanudar"));
    nota_ = dynamic_cast<engine::Label*>(find_child("NotaPausa"));
    // The lookups above are renewed on every entry, but connecting again would emit each signal
    // twice per press.
    if (conectado_) return;
    conectado_ = true;
    auto conectar = [this](const char* nombre, engine::Signal<>& senal) {
        if (auto* b = dynamic_cast<engine::BaseButton*>(find_child(nombre)))
            b->pressed.connect(this, [&senal] { senal.emit(); });
    };
    conectar("Reanudar", reanudar);
    conectar("OpcionesPausa", opciones);
    conectar("VolverMenu", volver_al_menu);
    conectar("SalirPausa", salir);
}

void menu_pausa::mostrar(const std::shared_ptr<const PersonajeUI>& ficha) {
    // Without a sheet, or with one that has no theme, the current theme stays.
    if (ficha) {
        if (std::shared_ptr<engine::Theme> tema = ficha->tema_ui()) set_theme(std::move(tema));
    }
    show();
    if (nota_) nota_->set_text(NOTA);
    aviso_guardado::aplicar(dynamic_cast<engine::Label*>(find_child("NotaGuardado")));
    if (reanudar_) reanudar_->grab_focus();
}
