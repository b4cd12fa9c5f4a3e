#pragma once

// A screen that saves the run when the game is closed (the game scene's match
// manager, the preparation, coin-upgrade and shop screens). The start-up node
// calls it on the current scene before quitting.
class SalidaGuardado {
public:
    virtual ~SalidaGuardado() = default;
    // Saves what the screen has to save; false when the save failed. A screen
    // with nothing to save returns true.
    [[nodiscard]] virtual bool preparar_salida_guardado() = 0;
};
