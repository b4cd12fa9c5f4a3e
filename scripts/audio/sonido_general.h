#pragma once

// The general channel: volume and switch of the "Master" bus.
class SonidoGeneral {
public:
    SonidoGeneral() = delete;

    static constexpr const char* BUS = "Master";

    static double volumen;  // linear, 0..1
    static bool activado;

    static void configurar();
    static void cambiar_volumen(double valor);
    static void activar(bool valor);
    // Back to the start values (tests).
    static void reiniciar();
};
