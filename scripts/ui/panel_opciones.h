#pragma once

#include "engine/core/signal.h"
#include "engine/ui/control.h"

// What the hosts of the embedded options screen use of it (the main menu and
// the in-match layer): they show it, forward the cancel action to it and
// hide it on `cerrar`. The screen decides itself whether a leave request
// closes it (its unsaved-changes guard).
class panel_opciones : public engine::Control {
public:
    using engine::Control::Control;

    // Emitted once the player has left the screen; the host hides it.
    engine::Signal<> cerrar;

    virtual void mostrar() = 0;
    virtual void solicitar_volver() = 0;
};
