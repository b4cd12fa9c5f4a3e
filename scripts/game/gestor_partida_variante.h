#pragma once

#include "scripts/game/gestor_partida.h"

// A character's own match manager: before any child of the game scene is
// ready it puts that character in place of the scene's one, and the
// character's level with its terrain service in place of the desert once
// that level is registered (until then he fights in the desert).
class gestor_partida_variante : public gestor_partida {
protected:
    virtual const char* ruta_personaje() const = 0;
    virtual const char* ruta_nivel() const = 0;
    virtual const char* script_terreno() const = 0;

    void enter_tree() override;

private:
    void reconstruir_escena();
};
