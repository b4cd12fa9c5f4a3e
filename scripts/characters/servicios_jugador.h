#pragma once

#include <functional>
#include <string>

#include "engine/math/vector3.h"

namespace engine {
class Node;
}

// The services of other layers that the player character calls: sounds,
// characteristics of the run, the mobile profile and the dodge banner. An
// unset function means the real service (SonidoFX, EstadoPartida, PerfilMovil,
// EfectoSuerte). Tests replace them; reiniciar() clears them.
class ServiciosJugador {
public:
    ServiciosJugador() = delete;

    // Positional effect by id at a world point. Pitch 1 and the clip's own
    // length unless `duracion` > 0 asks to stretch it to that many seconds.
    using Sonido = std::function<void(engine::Node* contexto, const std::string& id, const engine::Vector3& punto,
                                      double tono, double duracion)>;
    static Sonido sonido;
    // Capped characteristic of the current character ("esquiva", "defensa", ...).
    static std::function<double(const std::string& id)> caracteristica;
    static std::function<bool()> perfil_movil;
    static std::function<void(engine::Node* jugador)> mostrar_esquiva;

    static void reproducir(engine::Node* contexto, const std::string& id, const engine::Vector3& punto,
                           double tono = 1.0, double duracion = 0.0);
    static double valor_caracteristica(const std::string& id);
    static bool perfil_movil_activo();
    static void esquiva(engine::Node* jugador);

    static void reiniciar();
};
