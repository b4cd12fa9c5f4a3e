#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

class PersonajeUI;

// The full-screen pause panel. It only turns its buttons into signals; the
// in-match controller pauses, resumes and leaves. Children found by name:
// Reanudar, OpcionesPausa, VolverMenu, SalirPausa (buttons), NotaPausa (label).
class menu_pausa : public engine::Control {
public:
    static constexpr const char* NOTA = "Combate, movimiento y temporizadores detenidos.";

    explicit menu_pausa(std::string name = "Pausa");

    engine::Signal<> reanudar;
    engine::Signal<> opciones;
    engine::Signal<> volver_al_menu;
    engine::Signal<> salir;

    // Takes the sheet's theme when it has one, shows the panel and focuses Reanudar.
    void mostrar(const std::shared_ptr<const PersonajeUI>& ficha = nullptr);
    void ocultar() { hide(); }
    // As the resume button does.
    void reanudar_pedido() { reanudar.emit(); }

protected:
    void enter_tree() override;

private:
    engine::ObjectRef<engine::Button> reanudar_;
    engine::ObjectRef<engine::Label> nota_;
    bool conectado_ = false;
};
