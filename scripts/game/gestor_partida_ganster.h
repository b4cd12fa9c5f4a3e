#pragma once

#include "scripts/game/gestor_partida.h"

// The gangster's match manager: before any child of the game scene is ready
// it puts the gangster in place of the scene's character, and the street
// crossing with its terrain service in place of the desert once that level
// is registered (until then he fights in the desert).
class gestor_partida_ganster : public gestor_partida {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida_ganster";
    static constexpr const char* RUTA_PERSONAJE = "scenes/characters/ganster";
    static constexpr const char* RUTA_NIVEL = "scenes/environments/cruce_ley_seca";
    static constexpr const char* SCRIPT_TERRENO = "scripts/environment/terreno_urbano";

protected:
    void enter_tree() override;

private:
    void reconstruir_escena();
};
