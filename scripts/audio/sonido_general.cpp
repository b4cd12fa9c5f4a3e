/*
 * Sends the general volume and switch to their bus unshifted.
 */
#include "scripts/audio/sonido_general.h"

void SonidoGeneral::configurar() {
    canal_sonido::aplicar(BUS, canal_sonido::decibelios(volumen), volumen, activado, false);
}
