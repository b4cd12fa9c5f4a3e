#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/skeleton_3d.h"
#include "engine/resources/package.h"
#include "scenes/characters/pirata.h"
#include "scripts/characters/pirata/animacion_trabuco_juego.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/characters/pirata/pirata.h"
#include "scripts/characters/servicios_jugador.h"
#include "scripts/ui/estado_partida.h"
#include "tests/support/entorno_personaje.h"
#include "tests/support/scene_fixture.h"

namespace pirata_test {

// The real pirate scene under the root, facing -z at `pos`.
inline pirata* poner_pirata(juego_test::SceneHarness& h, const engine::Vector3& pos = {}) {
    auto p = escenas::construir_pirata();
    p->set_position(pos);
    return h.add(std::move(p));
}

using juego_test::poner_diana;

inline animacion_trabuco_juego* animador(pirata* p) { return static_cast<animacion_trabuco_juego*>(p->pistol.get()); }
inline disparo_trabuco* arma(pirata* p) { return static_cast<disparo_trabuco*>(p->shooting.get()); }

// World palm point of arm i as its hand bone stands now.
inline engine::Vector3 palma(pirata* p, int i) {
    animacion_trabuco_juego* a = animador(p);
    engine::Skeleton3D* esq = a->rig.get();
    return esq->get_global_transform().xform(esq->get_bone_global_pose(a->arms[i].hand).xform(a->palm_offsets[i]));
}

// The pirate's package and run, clean class-level state, sounds recorded.
class EntornoPirata : public juego_test::EntornoPersonaje {
protected:
    EntornoPirata() : EntornoPersonaje("pirata") {
        EstadoPartida::camara_primera_persona = false;
        ServiciosJugador::sonido = [this](engine::Node*, const std::string& id, const engine::Vector3&, double,
                                          double) { sonidos.push_back(id); };
    }
    std::vector<std::string> sonidos;
};

}  // namespace pirata_test
