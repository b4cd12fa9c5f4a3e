#pragma once

// The cowboy's match in a real 1280 x 720 window, for the environment's
// captures, over a seeded process source.
#include "engine/core/random.h"
#include "tests/juego/ventana_juego.h"

namespace juego_test {

class PartidaEnVentana : public VentanaJuego {
public:
    PartidaEnVentana() {
        // Spawns, lightning bearings and the robots' moves draw from the process
        // source: seeded, the captures compare the same scenes every run.
        engine::GlobalRandom::seed(20261231);
    }
    ~PartidaEnVentana() { engine::GlobalRandom::reset(); }

    // The window and the run, 20 frames in; false (the reason in error())
    // when no GL window can be had.
    bool abrir() {
        if (!VentanaJuego::abrir()) return false;
        nueva_partida("vaquero");
        avanzar(20);
        return true;
    }
};

}  // namespace juego_test
