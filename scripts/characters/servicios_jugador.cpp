/*
 * Routes the player's calls to a replaceable function when one is set, and otherwise to the real
 * service. The hooks are static, so a replacement affects every caller until reiniciar() empties
 * them.
 */
#include "scripts/characters/servicios_jugador.h"

#include <cmath>

#include "scripts/audio/sonido_fx.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/efecto_suerte.h"
#include "scripts/ui/estado_partida.h"

ServiciosJugador::Sonido ServiciosJugador::sonido;
std::function<double(const std::string&)> ServiciosJugador::caracteristica;
std::function<bool()> ServiciosJugador::perfil_movil;
std::function<void(engine::Node*)> ServiciosJugador::mostrar_esquiva;

void ServiciosJugador::reproducir(engine::Node* contexto, const std::string& id, const engine::Vector3& punto,
                                  double tono, double duracion) {
    if (sonido)
        sonido(contexto, id, punto, tono, duracion);
    else
        SonidoFX::reproducir(contexto, id, punto, tono, duracion);
}

double ServiciosJugador::valor_caracteristica(const std::string& id) {
    // The finite check covers both sources, so a NaN or infinity from either reaches the caller as
    // 0.
    const double v = caracteristica ? caracteristica(id) : EstadoPartida::caracteristica_personaje(id);
    return std::isfinite(v) ? v : 0.0;
}

bool ServiciosJugador::perfil_movil_activo() { return perfil_movil ? perfil_movil() : PerfilMovil::activo; }

void ServiciosJugador::esquiva(engine::Node* jugador) {
    if (mostrar_esquiva)
        mostrar_esquiva(jugador);
    else
        EfectoSuerte::mostrar_esquiva(jugador);
}

// An empty std::function tests false, which is what sends later calls back to the real services.
void ServiciosJugador::reiniciar() {
    sonido = nullptr;
    caracteristica = nullptr;
    perfil_movil = nullptr;
    mostrar_esquiva = nullptr;
}
