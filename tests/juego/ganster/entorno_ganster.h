/*
 * Builds the gangster for the tests and gives them typed access to his gun and his aiming
 * animator. The fixture replaces two of the player's services: sound does nothing, and a
 * characteristic query returns punteria for that id and 0 for others. A test sets punteria and the
 * next query sees it, because the service reads the member when called.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/math/vector3.h"
#include "engine/resources/package.h"
#include "engine/render/skeleton_3d.h"
#include "scenes/characters/ganster.h"
#include "scripts/characters/apuntado_thompson.h"
#include "scripts/characters/disparo_thompson.h"
#include "scripts/characters/ganster_humano.h"
#include "scripts/characters/porte_thompson.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/entorno_personaje.h"
#include "tests/support/scene_fixture.h"

namespace ganster_test {

inline ganster_humano* poner_ganster(juego_test::SceneHarness& h, const engine::Vector3& pos = {}) {
    auto g = escenas::construir_ganster();
    g->set_position(pos);
    return h.add(std::move(g));
}

using juego_test::poner_diana;

// Both casts are unchecked, so the gangster must already carry the Thompson versions of these two
// parts.
inline apuntado_thompson* animador(ganster* g) { return static_cast<apuntado_thompson*>(g->pistol.get()); }
inline disparo_thompson* arma(ganster* g) { return static_cast<disparo_thompson*>(g->shooting.get()); }

// The game's package, clean class-level state, no sound, aim 0.
class EntornoGanster : public juego_test::EntornoPersonaje {
protected:
    EntornoGanster() : EntornoPersonaje("ganster") {
        ServiciosJugador::sonido = [](engine::Node*, const std::string&, const engine::Vector3&, double, double) {};
        // Captures the fixture itself and not a copy of the number, which lets a test change its
        // aim midway.
        ServiciosJugador::caracteristica = [this](const std::string& id) { return id == "punteria" ? punteria : 0.0; };
    }
    double punteria = 0.0;
};

}  // namespace ganster_test
