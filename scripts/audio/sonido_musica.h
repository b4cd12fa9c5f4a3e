#pragma once

// The music channel: volume and switch of the "Musica" bus, which stands
// GANANCIA_DB below the channel's volume.
class SonidoMusica {
public:
    SonidoMusica() = delete;

    static constexpr const char* BUS = "Musica";
    static constexpr double GANANCIA_DB = -12.0;

    static double volumen;  // linear, 0..1
    static bool activado;

    // Creates the bus when missing, then sets its volume and mute.
    static void configurar();
    static void cambiar_volumen(double valor);
    static void activar(bool valor);
    static void reiniciar();
};
