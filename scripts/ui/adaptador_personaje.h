#pragma once

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "scripts/ui/lectura_hud.h"

namespace engine {
class Node;
}

// Turns the player node into the HUD's readout dictionary: "vida",
// "vida_maxima", "arma", "municion", "municion_maxima", optional
// "municion_izquierda", "recarga", "objetivo". A nil value is shown as the
// missing-value mark. The base knows nothing: every key holds nil.
class adaptador_personaje : public engine::Object {
public:
    static constexpr const char* RUTA = "scripts/ui/adaptador_personaje";

    virtual engine::Dictionary leer(engine::Node* personaje);
    // The same readout as plain values, which the HUD takes every frame; by
    // default made from leer().
    virtual LecturaHud lectura(engine::Node* personaje);
};
