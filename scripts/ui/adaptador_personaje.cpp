/*
 * The base readout gives seven keys with nil values, and lectura goes through the virtual leer, so
 * overriding leer changes both forms.
 */
#include "scripts/ui/adaptador_personaje.h"

engine::Dictionary adaptador_personaje::leer(engine::Node* personaje) {
    return {{"vida", {}},     {"vida_maxima", {}}, {"arma", {}},    {"municion", {}},
            {"municion_maxima", {}}, {"recarga", {}}, {"objetivo", {}}};
}

LecturaHud adaptador_personaje::lectura(engine::Node* personaje) { return LecturaHud::de_diccionario(leer(personaje)); }
