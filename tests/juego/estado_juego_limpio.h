#pragma once

#include "engine/resources/package.h"
#include "engine/scene/input_event.h"
#include "engine/scene/scene_registry.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/personaje_ui.h"
#include "tests/juego/opciones/canales_sonido.h"

namespace juego_test {

// The build's own package and the game's class-level state (run, character
// picker, environment, sound channels, input map) at their start values for
// one windowed test, and again when it ends: declare it before the tree, so
// the tree is freed first.
class EstadoJuegoLimpio {
public:
    EstadoJuegoLimpio() {
        engine::Package::reset();
        reiniciar();
        engine::InputMap::reset();
    }
    ~EstadoJuegoLimpio() {
        engine::SceneRegistry::clear();
        reiniciar();
        engine::Package::reset();
    }
    EstadoJuegoLimpio(const EstadoJuegoLimpio&) = delete;
    EstadoJuegoLimpio& operator=(const EstadoJuegoLimpio&) = delete;

private:
    static void reiniciar() {
        EstadoPartida::reiniciar();
        PersonajeUI::reiniciar();
        AmbienteJuego::reiniciar();
        reiniciar_canales_sonido();
    }
};

}  // namespace juego_test
