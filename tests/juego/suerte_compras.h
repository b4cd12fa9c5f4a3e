#pragma once

#include <cstdint>

#include "engine/core/random.h"
#include "scripts/ui/estado_partida.h"

namespace juego_test {

// Seeds the purchase generator so that its next draw gives luck (below 0.8,
// where luck is capped) or not.
inline void fijar_suerte(bool con_suerte) {
    for (uint64_t semilla = 1;; ++semilla) {
        engine::RandomNumberGenerator prueba(semilla);
        if ((prueba.randf() < 0.8) == con_suerte) {
            EstadoPartida::rng_compras.set_seed(semilla);
            return;
        }
    }
}

}  // namespace juego_test
