#pragma once

#include <gtest/gtest.h>

#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "scripts/environment/ambiente_juego.h"
#include "scripts/performance/perfil_movil.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/preferencias_juego.h"
#include "tests/support/temp_user_folder.h"

namespace juego_test {

// The game's package, a fresh user data folder and every class-level service
// the start-up touches at its start values.
class ArranqueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Package::reset();  // the build's own package
        reiniciar_servicios();
    }
    void TearDown() override {
        reiniciar_servicios();
        engine::ResourceLoader::clear_cache();
        engine::Package::reset();
    }
    static void reiniciar_servicios() {
        EstadoPartida::reiniciar();
        AmbienteJuego::reiniciar();
        SonidoGeneral::reiniciar();
        SonidoFX::reiniciar();
        SonidoMusica::reiniciar();
        PerfilMovil::reiniciar();
        PreferenciasJuego::reiniciar();
    }

    TempUserFolder carpeta;
};

}  // namespace juego_test
