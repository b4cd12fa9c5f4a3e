#pragma once

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "scripts/audio/sonido_musica.h"
#include "tests/support/scene_fixture.h"

namespace juego_test {

// A tree on the null audio backend with the sound services at their start
// values, before and after each test.
class SonidoFixture : public TreeFixture {
protected:
    SonidoFixture() { reiniciar_todo(); }
    ~SonidoFixture() override { reiniciar_todo(); }

    static void reiniciar_todo() {
        engine::AudioServer::get().reset();
        SonidoGeneral::reiniciar();
        SonidoFX::reiniciar();
        SonidoMusica::reiniciar();
    }

    static int bus(const char* nombre) { return engine::AudioServer::get().get_bus_index(nombre); }
};

}  // namespace juego_test
