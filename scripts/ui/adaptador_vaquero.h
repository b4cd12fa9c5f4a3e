#pragma once

#include "scripts/ui/adaptador_personaje.h"

// Readouts of the player character node, for all three characters: the
// weapon is named by EstadoPartida::personaje_actual.
class adaptador_vaquero : public adaptador_personaje {
public:
    static constexpr const char* RUTA = "scripts/ui/adaptador_vaquero";

    engine::Dictionary leer(engine::Node* personaje) override;
    LecturaHud lectura(engine::Node* personaje) override;
};

// Puts both adapters in the class registry under their script paths; the
// character sheets name them there. Call once at start-up (tests too).
void registrar_adaptadores_hud();
