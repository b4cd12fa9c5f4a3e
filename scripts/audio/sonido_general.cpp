#include "scripts/audio/sonido_general.h"

#include <algorithm>
#include <cmath>

#include "scripts/audio/canal_sonido.h"

double SonidoGeneral::volumen = 1.0;
bool SonidoGeneral::activado = true;

void SonidoGeneral::configurar() {
    canal_sonido::aplicar(BUS, canal_sonido::decibelios(volumen), volumen, activado, false);
}

void SonidoGeneral::cambiar_volumen(double valor) {
    volumen = std::isnan(valor) ? 0.0 : std::clamp(valor, 0.0, 1.0);
    configurar();
}

void SonidoGeneral::activar(bool valor) {
    activado = valor;
    configurar();
}

void SonidoGeneral::reiniciar() {
    volumen = 1.0;
    activado = true;
}
