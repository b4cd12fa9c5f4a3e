#pragma once

#include <memory>
#include <string>

#include "engine/math/vector3.h"
#include "engine/resources/package.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/tests/diana_practica.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/scene_fixture.h"

namespace juego_test {

// A practice target without its model at `pos`.
inline diana_practica* poner_diana(SceneHarness& h, const engine::Vector3& pos, const std::string& nombre = "Diana") {
    auto d = std::make_unique<diana_practica>();
    d->set_name(nombre);
    d->con_modelo = false;
    d->set_position(pos);
    return h.add(std::move(d));
}

// The game's package and `personaje`'s run from clean class-level state, in
// combat, the player's services reset (each character's tests set the hooks
// they watch); at the end everything under the root is freed while the
// fixture's own members, which those hooks may write to, still live.
class EntornoPersonaje : public TreeFixture {
protected:
    explicit EntornoPersonaje(const char* personaje) {
        engine::Package::reset();
        EstadoPartida::reiniciar();
        EstadoPartida::configurar_personaje(personaje);
        ServiciosJugador::reiniciar();
        EstadoPartida::combate_activo = true;
    }
    void TearDown() override {
        for (engine::Node* n : root()->get_children()) n->free_now();
        ServiciosJugador::reiniciar();
        EstadoPartida::reiniciar();
    }
};

}  // namespace juego_test
