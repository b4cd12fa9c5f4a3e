#pragma once

#include "engine/core/signal.h"
#include "engine/scene/node.h"

// The start-up node: created by the platform directly under the root before
// the first screen, alive until the game quits. When ready it sets up the
// sound channels, gives every button and tab its click, configures the mobile
// profile, loads the options, takes over the window's close request and opens
// the benchmark screen when a measurement was asked for. The one-shot effect
// players hang from it, so they outlive screen changes.
class ArranqueMovil : public engine::Node {
public:
    static constexpr const char* NOMBRE = "ArranqueMovil";
    static constexpr const char* RUTA_MEDICION = "scenes/performance/medicion_android";

    // `cierre_ventana`: the window's close request. Connecting to it turns the
    // platform's own quit on close off. Null when there is no window.
    explicit ArranqueMovil(engine::Signal<>* cierre_ventana = nullptr);

    // The platform's close-request notice; the same handler as the window's.
    void aviso_cierre() { _al_pedir_cierre(); }

    // A close has begun.
    bool _cerrando = false;

protected:
    void ready() override;

private:
    void _al_entrar_nodo(engine::Node* nodo);
    void _al_pedir_cierre();
    void _clic();

    engine::Signal<>* cierre_ventana_;
};
