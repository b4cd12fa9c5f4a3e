/*
 * Starts the player on the first fixed step; iniciado makes later steps return at once.
 */
#include "scripts/audio/efecto_animado_fx.h"

void EfectoAnimadoFx::paso_fisico(engine::AudioPlayer& reproductor, double) {
    if (iniciado) return;
    iniciado = true;
    reproductor.play();
}
