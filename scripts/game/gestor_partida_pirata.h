#pragma once

#include "scripts/game/gestor_partida_variante.h"

// The pirate's match manager: the pirate in the game scene, in the port once
// that level exists.
class gestor_partida_pirata : public gestor_partida_variante {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida_pirata";
    static constexpr const char* RUTA_PERSONAJE = "scenes/characters/pirata";
    static constexpr const char* RUTA_NIVEL = "scenes/environments/puerto_pirata";
    static constexpr const char* SCRIPT_TERRENO = "scripts/environment/terreno_puerto";

protected:
    const char* ruta_personaje() const override { return RUTA_PERSONAJE; }
    const char* ruta_nivel() const override { return RUTA_NIVEL; }
    const char* script_terreno() const override { return SCRIPT_TERRENO; }
};
