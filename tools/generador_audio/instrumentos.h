#pragma once

// Instruments for the music tracks. Each renders one note (frequency in Hz,
// held `dur` seconds, velocity 0..1) into a mono buffer that includes its
// release tail.

#include "dsp.h"

namespace generador {

// Sine by rotation: a complex multiply per sample instead of std::sin.
class Rotor {
public:
    explicit Rotor(double hz, double fase = 0.0);
    float siguiente() {
        float s = static_cast<float>(im_);
        double re = re_ * c_ - im_ * s_;
        im_ = re_ * s_ + im_ * c_;
        re_ = re;
        if (++cuenta_ == 4096) {  // keep the magnitude at 1 against rounding drift
            double m = 1.0 / std::sqrt(re_ * re_ + im_ * im_);
            re_ *= m;
            im_ *= m;
            cuenta_ = 0;
        }
        return s;
    }

private:
    double re_, im_, c_, s_;
    int cuenta_ = 0;
};

namespace inst {

Mono guitarra(double hz, double dur, float vel, Azar& azar, double brillo = 0.5);
Mono bajo(double hz, double dur, float vel, Azar& azar);
Mono tuba(double hz, double dur, float vel);
Mono piano(double hz, double dur, float vel, Azar& azar);
Mono silbido(double hz, double dur, float vel, Azar& azar);
Mono armonica(double hz, double dur, float vel);
Mono trompeta_sordina(double hz, double dur, float vel);
Mono clarinete(double hz, double dur, float vel);
Mono acordeon(double hz, double dur, float vel);
Mono violin(double hz, double dur, float vel, Azar& azar);
Mono flauta(double hz, double dur, float vel, Azar& azar);
Mono chip_pulso(double hz, double dur, float vel, double ancho, bool vibrato);
Mono chip_triangulo(double hz, double dur, float vel);
Mono campana(double hz, double dur, float vel);

// Percussion: fixed sounds, velocity only.
Mono bombo(float vel);
Mono caja(float vel, Azar& azar);
Mono charles(float vel, Azar& azar, bool abierto = false);
Mono platillo_ride(float vel, Azar& azar);
Mono escobilla(float vel, Azar& azar);
Mono bloque(float vel, double hz);
Mono bodhran(float vel, Azar& azar);
Mono pandereta(float vel, Azar& azar);
Mono palmas(float vel, Azar& azar);
Mono chip_bombo(float vel);
Mono chip_caja(float vel, Azar& azar);
Mono chip_charles(float vel, Azar& azar);

}  // namespace inst

}  // namespace generador
