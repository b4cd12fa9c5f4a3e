/*
 * Lowers the music bus by a fixed gain in decibels.
 */
#include "scripts/audio/sonido_musica.h"

void SonidoMusica::configurar() {
    canal_sonido::aplicar(BUS, GANANCIA_DB + canal_sonido::decibelios(volumen), volumen, activado, true);
}
