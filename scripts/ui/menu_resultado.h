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

// The full-screen result panel shown when the run ends. Children found by
// name: TituloResultado, MensajeResultado (labels), BotonNuevaPartida,
// BotonVolverMenu (buttons).
class menu_resultado : public engine::Control {
public:
    static constexpr const char* TEXTO_SIGUIENTE_FASE = "TIENDAS Y SIGUIENTE FASE";
    static constexpr const char* TEXTO_EMPEZAR_DE_NUEVO = "EMPEZAR DE NUEVO";

    explicit menu_resultado(std::string name = "Resultado");

    engine::Signal<> nueva_partida;
    engine::Signal<> volver_al_menu;

    // The main button's caption follows EstadoPartida::estado_partida.
    void mostrar(const std::string& texto_titulo, const std::string& texto_mensaje,
                 const std::shared_ptr<const PersonajeUI>& ficha = nullptr);
    void ocultar() { hide(); }

protected:
    void enter_tree() override;

private:
    engine::ObjectRef<engine::Label> titulo_;
    engine::ObjectRef<engine::Label> mensaje_;
    engine::ObjectRef<engine::Button> nueva_;
    bool conectado_ = false;
};
