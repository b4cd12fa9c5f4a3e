#pragma once

#include <cmath>
#include <string>

#include "engine/math/vector3.h"
#include "engine/render/skeleton_3d.h"
#include "scenes/characters/vaquero_humano_base.h"
#include "scripts/characters/cowboy_humano_base.h"
#include "scripts/characters/desenfundar_pistola.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/entorno_personaje.h"
#include "tests/support/scene_fixture.h"

namespace vaquero_test {

// The real cowboy scene under the root, facing -z at the origin, its first
// target looked up by name as in the game.
inline cowboy_humano_base* poner_vaquero(juego_test::SceneHarness& h, const engine::Vector3& pos = {}) {
    auto v = escenas::construir_vaquero_humano_base();
    v->set_position(pos);
    return h.add(std::move(v));
}

using juego_test::poner_diana;

inline bool pose_finita(const engine::Skeleton3D& esq) {
    for (int i = 0; i < esq.get_bone_count(); ++i)
        if (!esq.get_bone_global_pose(i).is_finite()) return false;
    return true;
}

// Every test starts from clean class-level state.
class EntornoVaquero : public juego_test::TreeFixture {
protected:
    EntornoVaquero() {
        ServiciosJugador::reiniciar();
        EstadoPartida::camara_primera_persona = false;
        EstadoPartida::combate_activo = true;
    }
    ~EntornoVaquero() override { ServiciosJugador::reiniciar(); }
};

}  // namespace vaquero_test
