#include "scripts/audio/sonido_musica.h"

#include <algorithm>
#include <cmath>

#include "scripts/audio/canal_sonido.h"

double SonidoMusica::volumen = 1.0;
bool SonidoMusica::activado = true;

void SonidoMusica::configurar() {
    canal_sonido::aplicar(BUS, GANANCIA_DB + canal_sonido::decibelios(volumen), volumen, activado, true);
}

void SonidoMusica::cambiar_volumen(double valor) {
    volumen = std::isnan(valor) ? 0.0 : std::clamp(valor, 0.0, 1.0);
    configurar();
}

void SonidoMusica::activar(bool valor) {
    activado = valor;
    configurar();
}

void SonidoMusica::reiniciar() {
    volumen = 1.0;
    activado = true;
}
