#pragma once

#include "scripts/game/gestor_partida_variante.h"

// The gangster's match manager: the gangster in the game scene, on the street
// crossing once that level exists (until then he fights in the desert).
class gestor_partida_ganster : public gestor_partida_variante {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida_ganster";
    static constexpr const char* RUTA_PERSONAJE = "scenes/characters/ganster";
    static constexpr const char* RUTA_NIVEL = "scenes/environments/cruce_ley_seca";
    static constexpr const char* SCRIPT_TERRENO = "scripts/environment/terreno_urbano";

protected:
    const char* ruta_personaje() const override { return RUTA_PERSONAJE; }
    const char* ruta_nivel() const override { return RUTA_NIVEL; }
    const char* script_terreno() const override { return SCRIPT_TERRENO; }
};
